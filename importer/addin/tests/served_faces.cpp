/*
 * Checks a solid served through the kernel's topology interfaces against a KnownSolid's face
 * count, bounding box and volume. FacesOf enumerates the solid's faces. NormalAwayFrom compares
 * each face's normal at its parameter midpoint with the direction from the box centre.
 * SixVolumeOfFace triangulates a face with the faceter and sums signed tetrahedron volumes.
 * ExpectEveryFaceOutwardEnclosing runs the last two over every face and compares the total with
 * the known volume.
 */
#include "served_faces.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "kernel/faceter_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com.h"

namespace ov::addin_test {

// The largest extent of the box; a 2×3×1 box gives 3.
double SizeOf(const catia_testing::KnownSolid& s) {
  return std::max({s.box.max.x - s.box.min.x, s.box.max.y - s.box.min.y, s.box.max.z - s.box.min.z});
}

GeoVector3 MiddleOf(const catia_testing::KnownSolid& s) {
  return {(s.box.min.x + s.box.max.x) / 2, (s.box.min.y + s.box.max.y) / 2, (s.box.min.z + s.box.max.z) / 2};
}

// Returns an empty list when the solid has no topology or the enumeration fails. Faces are taken
// one at a time until Next stops returning S_OK.
std::vector<ComPtr<IUnknown>> FacesOf(IUnknown* solid) {
  std::vector<ComPtr<IUnknown>> all;
  ComPtr<DMSolidTopology> topology;
  EXPECT_EQ(solid->QueryInterface(IID_DMSolidTopology, topology.PutVoid()), S_OK);
  ComPtr<DMFaceEnum> faces;
  if (!topology || topology->EnumFaces(faces.Put()) != S_OK) return all;
  for (IUnknown* item = nullptr; faces->Next(1, &item, nullptr) == S_OK; item = nullptr)
    all.push_back(ComPtr<IUnknown>::Attach(item));
  return all;
}

double NormalAwayFrom(IUnknown* face, const GeoVector3& middle) {
  ComPtr<DMSurfaceEval> surface;
  EXPECT_EQ(face->QueryInterface(IID_DMSurfaceEval, surface.PutVoid()), S_OK);
  double range[4] = {};
  // The range comes back as u and v minimums in slots 0–1 and maximums in slots 2–3. The sample
  // point is their midpoint; u in [0,2] gives 1.
  EXPECT_EQ(surface->GetParamRange(range, range + 2), S_OK);
  const double uv[2] = {(range[0] + range[2]) / 2, (range[1] + range[3]) / 2};
  double p[3], n[3];
  EXPECT_EQ(surface->ParamsToPoints(1, uv, p), S_OK);
  EXPECT_EQ(surface->GetNormals(1, uv, n), S_OK);
  // The cosine between the unit normal and the direction from the middle to the point: 1 when
  // pointing straight away, -1 when pointing straight back.
  return Dot3(Normalized3({n[0], n[1], n[2]}), Normalized3(Sub3({p[0], p[1], p[2]}, middle)));
}

double SixVolumeOfFace(IUnknown* face, double tolerance) {
  ComPtr<IOVFaceter> faceter;
  EXPECT_EQ(CoCreateInstance(CLSID_OVFaceter, nullptr, CLSCTX_INPROC_SERVER, IID_IOVFaceter, faceter.PutVoid()), S_OK);
  ComPtr<DMFaceTopology> topology;
  EXPECT_EQ(face->QueryInterface(IID_DMFaceTopology, topology.PutVoid()), S_OK);
  EXPECT_EQ(faceter->Triangulate(topology.get(), tolerance, tolerance, 0), S_OK);
  USHORT count = 0;
  EXPECT_EQ(faceter->GetTriangleCount(&count), S_OK);
  EXPECT_GT(count, 0);
  double volume = 0.0, agreement = 0.0;
  for (USHORT i = 0; i < count; ++i) {
    USHORT v[3];
    EXPECT_EQ(faceter->GetATriangle(i, &v[0], &v[1], &v[2]), S_OK);
    GeoVector3 p[3], shown{};
    for (int k = 0; k < 3; ++k) {
      double xyz[3], n[3];
      EXPECT_EQ(faceter->GetVertexXYZ(v[k], xyz), S_OK);
      EXPECT_EQ(faceter->GetNormal(v[k], n), S_OK);
      p[k] = {xyz[0], xyz[1], xyz[2]};
      shown = Sub3(shown, {n[0], n[1], n[2]});
    }
    // Collects the negated vertex normals in shown and the triangle's winding normal. Their dot
    // products are summed in agreement.
    const GeoVector3 winding = Cross3(Sub3(p[1], p[0]), Sub3(p[2], p[0]));
    agreement += Dot3(winding, shown);
    // p0·(p1×p2) is six times the signed volume of the tetrahedron with the origin. Over a closed
    // surface, the sum is six times the enclosed volume wherever the origin lies.
    volume += Dot3(p[0], Cross3(p[1], p[2]));
  }
  // When the windings mostly agree with the vertex normals, agreement is negative and the sign is
  // flipped.
  return agreement < 0.0 ? -volume : volume;
}

void ExpectEveryFaceOutwardEnclosing(IUnknown* solid, const catia_testing::KnownSolid& known, double relative) {
  const auto faces = FacesOf(solid);
  // The face count must match before any face is checked.
  ASSERT_EQ(faces.size(), known.faceNumbers.size());
  const GeoVector3 middle = MiddleOf(known);
  double sixVolume = 0.0;
  for (std::size_t k = 0; k < faces.size(); ++k) {
    // Each face's value must be below -0.1 or the face is reported as inside out.
    EXPECT_LT(NormalAwayFrom(faces[k].get(), middle), -0.1) << "face " << k << " is drawn inside out";
    // The faceting tolerance is 1e-3 of the largest extent; a size of 10 gives 0.01.
    sixVolume += SixVolumeOfFace(faces[k].get(), 1e-3 * SizeOf(known));
  }
  // The total divided by 6 must lie within relative·volume; relative 0.01 with volume 8 allows
  // ±0.08.
  EXPECT_NEAR(sixVolume / 6, known.volume, relative * known.volume);
}

}  // namespace ov::addin_test
