#include "shell_size.h"

#include <cmath>

#include "face.h"
#include "kernel/geo_box.h"
#include "loop.h"
#include "shell.h"

namespace ov::topology {

double SizeOf(const Shell& shell) {
  GeoBox3 box;
  for (Face* face : shell.Faces().Items())
    for (Loop* loop : face->Loops().Items()) {
      double corners[6];
      GeoBox3::Empty().CopyTo(corners);
      if (SUCCEEDED(loop->GetBox(0, corners))) BoxUnion(box, GeoBox3::FromArray(corners));
    }
  if (box.IsEmpty()) return 0.0;
  const double size = Length3(Sub3(box.Max(), box.Min()));
  return std::isfinite(size) ? size : 0.0;
}

}  // namespace ov::topology
