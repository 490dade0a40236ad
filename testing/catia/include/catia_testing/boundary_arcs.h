#pragma once
// Faces written from boundary arcs given as polynomials: each arc's (u, v)
// curve on its support and its 3D curve, as the model writers of known
// shapes build them.
#include <vector>

#include "catia_testing/conversion_builders.h"
#include "catia_testing/polynomials.h"

namespace ov::catia_testing {

// An arc of a face's boundary: its (u, v) polynomials in the support's
// parameters (local to patch (iu, iv) on a patch grid) and its 3D curve.
struct BoundaryArc {
  Poly u, v;
  int iu = 0, iv = 0;
  Curve3 space;
};

// The same arc run from its end to its start.
BoundaryArc Reversed(const BoundaryArc& a);
// The loop run the other way round: the arcs in reverse order, each reversed.
std::vector<BoundaryArc> Reversed(const std::vector<BoundaryArc>& loop);

// The arc's 3D curve: a line record when it is straight (a point is a line
// without direction), else a spline.
Handle AddSpaceCurve(ModelWriter& w, const Curve3& curve);

// A face on `support` with its loops (the first one outer). A plane lists
// its 2D curves u then v, a patch grid v then u, each with its patch index.
Handle AddFaceOfArcs(ModelWriter& w, Handle support, bool plane, const std::vector<std::vector<BoundaryArc>>& loops);

// A rectangle of width x height on the plane through o spanned by u and v,
// its sides counter-clockwise about u x v, each a line.
Handle AddRectangleFace(ModelWriter& w, Vec3 o, Vec3 u, Vec3 v, double width, double height);

// The six faces of the box [0, size], each plane's u x v pointing out, in
// the order bottom, top, front, back, left, right.
std::vector<Handle> AddBoxFaces(ModelWriter& w, Vec3 size);

}  // namespace ov::catia_testing
