#include "shell_drawing.h"

#include "drawing_seams.h"
#include "shell_size.h"

namespace ov::topology {

const DrawnFace& ShellDrawing::Of(Face& face) {
  if (!made_) {
    drawn_.reserve(faces_.size());
    for (Face* f : faces_) {
      index_.emplace(f, drawn_.size());
      drawn_.push_back(MeshForDrawing(*f));
    }
    CloseSeams(drawn_, PartSizeOf(faces_).SeamGap());
    made_ = true;
  }
  const auto it = index_.find(&face);
  if (it != index_.end()) return drawn_[it->second];
  alone_ = MeshForDrawing(face);
  return alone_;
}

}  // namespace ov::topology
