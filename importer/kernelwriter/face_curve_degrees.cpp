// A face's 2D curves weighed against the kernel's degree before any of its
// loops is built: a loop half built when one of its curves turns out above
// the kernel's degree could not be taken back. The degrees are read off the
// walk that extracts the face's 2D chains (toolkit/face_boundaries.h), so
// they are those of the curves the loops are then given.
#include "degree_bound.h"
#include "toolkit/face_boundaries.h"
#include "topology_building.h"

namespace ov {

bool KernelTakesFaceCurves(const curve_bounded_surface& face) {
  const boundary_pcurve_degree highest = highest_boundary_pcurve_degree(&face);
  if (highest.degree <= kKernelMaxDegree) return true;
  vx_fprintf(message_stream(),
             "\n> face #%d, its 2D curve #%d of degree %d (the kernel takes up to %d) %s, the rest of the model is "
             "written\n",
             face.head.source_number, SourceNumber(highest.curve), highest.degree, kKernelMaxDegree,
             catia::kLeftOutMark);
  catia::note_writer_left_out();
  return false;
}

}  // namespace ov
