#pragma once
// The shaded drawings of a shell's faces, made together when the first is
// asked for, so that the faces meet along their edges (drawing_seams.h)
// however each carries them.
#include <unordered_map>
#include <vector>

#include "drawn_face.h"

namespace ov::topology {

class ShellDrawing {
 public:
  explicit ShellDrawing(std::vector<Face*> faces) : faces_(std::move(faces)) {}

  // The face's triangles. The first call meshes every face of the shell and
  // raises the first faceter failure; a face not of the shell is meshed on
  // its own.
  const DrawnFace& Of(Face& face);

 private:
  std::vector<Face*> faces_;
  std::vector<DrawnFace> drawn_;
  std::unordered_map<const Face*, std::size_t> index_;
  DrawnFace alone_;
  bool made_ = false;
};

}  // namespace ov::topology
