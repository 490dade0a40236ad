#include "shell_drawing.h"

#include "drawing_seams.h"
#include "kernel/geo_box.h"

namespace ov::topology {

namespace {

double DiagonalOf(const std::vector<DrawnFace>& faces) {
  GeoBox3 box;
  for (const DrawnFace& face : faces)
    for (const DrawnVertex& v : face.vertices) box.Extend(v.point);
  return box.IsEmpty() ? 0.0 : Length3(Sub3(box.Max(), box.Min()));
}

}  // namespace

const DrawnFace& ShellDrawing::Of(Face& face) {
  if (!made_) {
    drawn_.reserve(faces_.size());
    for (Face* f : faces_) {
      index_.emplace(f, drawn_.size());
      drawn_.push_back(MeshForDrawing(*f));
    }
    CloseSeams(drawn_, SeamGapFor(DiagonalOf(drawn_)));
    made_ = true;
  }
  const auto it = index_.find(&face);
  if (it != index_.end()) return drawn_[it->second];
  alone_ = MeshForDrawing(face);
  return alone_;
}

}  // namespace ov::topology
