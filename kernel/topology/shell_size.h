#pragma once
// How large the part a shell bounds is, for the operations whose tolerances
// follow it (sewing, reorientation): the diagonal of the box of the vertices
// its faces' loops run through. A face without loops says nothing of the
// part (its surface may reach anywhere) and adds nothing.
namespace ov::topology {

class Shell;

// 0 when no vertex has a point, or the box is not a number.
double SizeOf(const Shell& shell);

}  // namespace ov::topology
