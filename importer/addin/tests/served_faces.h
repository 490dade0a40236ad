#pragma once
// What a client of the CATIA file server sees of a served solid's faces: where
// each face's normal points and what the faces, meshed one by one and wound as
// drawing winds them, enclose. Shared by the tests that load convex models of
// known shape and check every face has its outside out.
#include <ostream>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "kernel/geo_vector.h"
#include "platform/com_ptr.h"

namespace ov::addin_test {

// The option sets a served solid is checked on.
struct ServerRoad {
  const char* label;
  bool sew;
  bool analytic = false;  // cylinders and cones from their analytic sections
};
inline void PrintTo(const ServerRoad& road, std::ostream* out) { *out << road.label; }

// The longest side of the solid's box.
double SizeOf(const catia_testing::KnownSolid& s);
GeoVector3 MiddleOf(const catia_testing::KnownSolid& s);

std::vector<ComPtr<IUnknown>> FacesOf(IUnknown* solid);

// Where the face's normal points, seen from the middle of its (u, v) box:
// above 0 away from `middle`.
double NormalAwayFrom(IUnknown* face, const GeoVector3& middle);

// Six times the volume the face's mesh closes against the world origin, its
// triangles wound as drawing winds them: against the face's normals.
double SixVolumeOfFace(IUnknown* face, double tolerance);

// A reoriented face has its normal into the material (drawing shows the other
// side). For a convex solid that is a normal towards the middle of its box;
// every face is checked so, and the faces, meshed to the part's own size,
// must enclose its volume within `relative` of it. A face turned inward takes
// twice its share off the volume; the check face by face catches one whose
// share is small.
void ExpectEveryFaceOutwardEnclosing(IUnknown* solid, const catia_testing::KnownSolid& known, double relative);

}  // namespace ov::addin_test
