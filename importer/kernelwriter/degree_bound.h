#pragma once
// The kernel's B-splines take degrees up to 29 (its evaluators work in arrays
// of 30): a curve or surface above that cannot be written. The entity is left
// out the way the walker leaves out one that does not convert, and its line in
// the messages says so; the import goes on with the rest of the model.
#include "catia/import_reports.h"
#include "toolkit/messages.h"
#include "toolkit/surface_records.h"
#include "toolkit/vx_format.h"

namespace ov {

inline constexpr int kKernelMaxDegree = 29;

// False, with the line in the messages, when the degree is above the
// kernel's; `what` names the entity ("curve", "surface of face"), number its
// source entity. The entity counts among those the conversion left out.
inline bool KernelTakesDegree(int degree, const char* what, int number) {
  if (degree <= kKernelMaxDegree) return true;
  vx_fprintf(message_stream(), "\n> %s #%d of degree %d (the kernel takes up to %d) %s, the rest of the model is written\n",
             what, number, degree, kKernelMaxDegree, catia::kLeftOutMark);
  catia::note_writer_left_out();
  return false;
}

// False, with the line in the messages, when a 2D curve the face's chains
// hold is above the kernel's degree (highest_boundary_pcurve_degree): the
// face is left out whole, asked before any of its loops is built.
bool KernelTakesFaceCurves(const curve_bounded_surface& face);

}  // namespace ov
