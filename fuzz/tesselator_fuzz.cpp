// The tessellator: the input is decoded into points on a small lattice (so
// that repeats, near repeats within the merge tolerance, collinear runs and
// crossings are common).
//  - The ears cut by the tessellator's ear cutting must be those of the plain
//    walk the cutting stands for, in the same order, leaving the same cycle
//    (holes joined to the outer loop first, the same way for both).
//  - Several contours (an outer loop and holes) are also handed to the
//    tessellator object as a client would; nothing may crash or hang, and
//    every triangle it answers must name vertices it has.
//
// Layout: a header byte (bits 0-5: the lattice side less 1; bit 6: a wide flat
// lattice, 97 times as wide; bit 7: several contours), then two bytes a point:
// u from the first, v from the low 7 bits of the second, whose top bit moves
// the point a quarter of the merge tolerance along u. With several contours a
// first byte 0xFF starts the next contour.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "plain_ear_walk.h"
#include "tesselator.h"

namespace {

using ov::GeoVector2;
using ov::faceter::testing::kEarWalkMerge;

// The plain walk takes time cubic in the points.
constexpr std::size_t kMaxPoints = 256;

struct Decoded {
  std::vector<std::vector<GeoVector2>> contours;
  bool several = false;
};

Decoded Decode(ov::fuzz::InputReader& in) {
  const std::uint8_t header = in.Byte();
  const int side = (header & 63) + 1;
  const double width = header & 64 ? 97.0 : 1.0;
  Decoded d;
  d.several = (header & 128) != 0;
  d.contours.emplace_back();
  for (std::size_t n = 0; !in.empty() && n < kMaxPoints; ++n) {
    const std::uint8_t a = in.Byte(), b = in.Byte();
    if (d.several && a == 0xFF) {
      if (!d.contours.back().empty()) d.contours.emplace_back();
      continue;
    }
    const double u = (a % (side + 1)) * width + (b & 0x80 ? kEarWalkMerge / 4 : 0.0);
    d.contours.back().push_back({u, static_cast<double>((b & 0x7F) % (side + 1))});
  }
  return d;
}

void CompareWithThePlainWalk(const ov::faceter::testing::Loops& loops) {
  const auto [cut, walked] = ov::faceter::testing::CutBothWays(loops);
  if (cut.has_value() != walked.has_value()) ov::fuzz::Finding("only one of the cuttings found every bridge");
  if (!cut) return;
  for (std::size_t k = 0; k < walked->ears.size() || k < cut->ears.size(); ++k)
    if (k >= walked->ears.size() || k >= cut->ears.size() || cut->ears[k] != walked->ears[k])
      ov::fuzz::Finding("ear " + std::to_string(k) + " differs from the plain walk's");
  if (cut->left != walked->left) ov::fuzz::Finding("the cycle left differs from the plain walk's");
}

void Tessellate(const std::vector<std::vector<GeoVector2>>& contours) {
  ov::ComPtr<IOVDispTesselator> t;
  if (FAILED(ov::faceter::TesselatorClassEntry().factory()->CreateInstance(nullptr, IID_IOVDispTesselator,
                                                                          t.PutVoid())))
    ov::fuzz::Finding("no tessellator");
  for (const auto& contour : contours)
    for (std::size_t k = 0; k < contour.size(); ++k)
      if (FAILED(k == 0 ? t->StartContour(contour[k].x, contour[k].y) : t->AppendVertex(contour[k].x, contour[k].y)))
        ov::fuzz::Finding("a finite point was refused");
  const HRESULT executed = t->Execute();
  if (FAILED(executed) && executed != E_FAIL && executed != E_UNEXPECTED) ov::fuzz::Finding("Execute failed oddly");
  USHORT triangles = 0, vertices = 0;
  t->GetTriangleCount(&triangles);
  t->GetVerticesCount(&vertices);
  for (USHORT i = 0; i < triangles; ++i)
    for (LONG side = 0; side < 3; ++side) {
      LONG v = -1;
      if (FAILED(t->GetATriangle(i, side, &v)) || v < 0 || v >= vertices)
        ov::fuzz::Finding("a triangle names no vertex of the tessellator");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::InputReader in(data, size);
  const Decoded d = Decode(in);
  CompareWithThePlainWalk(d.contours);
  if (d.several) Tessellate(d.contours);
  return 0;
}
