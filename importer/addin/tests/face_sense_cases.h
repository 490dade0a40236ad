#pragma once
// Solids whose faces say their side in every way a CATIA face can (its
// support's U x V into or out of the material, its loop turning either way),
// for the roads that must each bring every face out with its outside out.
#include <ostream>
#include <string>
#include <vector>

#include "catia_testing/sense_models.h"
#include "catia_testing/turned_models.h"

namespace ov::addin_test {

struct SenseCase {
  std::string label;
  catia_testing::AcceptanceModel (*make)();
};
inline void PrintTo(const SenseCase& c, std::ostream* out) { *out << c.label; }

namespace sense {
inline constexpr catia_testing::FaceSense plain{}, uv{.uvInward = true}, turned{.clockwise = true}, both{true, true};
}  // namespace sense

inline std::vector<SenseCase> SenseCases() {
  using catia_testing::MakeSensedBoxModel;
  using catia_testing::MakeSensedCylinderModel;
  using catia_testing::MakeSensedFrustumModel;
  using sense::plain, sense::uv, sense::turned, sense::both;
  return {
      // Faces that agree, each way they can.
      {"box_plain", [] { return MakeSensedBoxModel("box_plain", {plain, plain, plain, plain, plain, plain}); }},
      {"box_all_uv_inward", [] { return MakeSensedBoxModel("box_all_uv_inward", {uv, uv, uv, uv, uv, uv}); }},
      {"box_all_clockwise",
       [] { return MakeSensedBoxModel("box_all_clockwise", {turned, turned, turned, turned, turned, turned}); }},
      {"box_all_both", [] { return MakeSensedBoxModel("box_all_both", {both, both, both, both, both, both}); }},
      // Faces that disagree: top and front with U x V inward, back and left
      // turning clockwise, right both, bottom plain.
      {"box_mixed", [] { return MakeSensedBoxModel("box_mixed", {plain, uv, uv, turned, turned, both}); }},
      // The first face alone against the others, and the other way round.
      {"box_first_inward", [] { return MakeSensedBoxModel("box_first_inward", {uv, plain, plain, plain, plain, plain}); }},
      {"box_first_outward", [] { return MakeSensedBoxModel("box_first_outward", {plain, uv, turned, uv, turned, uv}); }},
      {"box_half_and_half", [] { return MakeSensedBoxModel("box_half_and_half", {uv, plain, turned, plain, both, uv}); }},
      // Side quarters facing the axis, discs out; and the other way round.
      {"cylinder_side_inward", [] { return MakeSensedCylinderModel("cylinder_side_inward", uv, plain); }},
      {"cylinder_discs_clockwise", [] { return MakeSensedCylinderModel("cylinder_discs_clockwise", plain, turned); }},
      {"cylinder_side_turned_discs_uv", [] { return MakeSensedCylinderModel("cylinder_side_turned_discs_uv", turned, uv); }},
      {"cylinder_plain", [] { return MakeSensedCylinderModel("cylinder_plain", plain, plain); }},
      {"cylinder_all_both", [] { return MakeSensedCylinderModel("cylinder_all_both", both, both); }},
      // A frustum's side and discs that disagree: a ray from a disc's rim
      // runs along the slanted side, which a mesh of its own may let it pass.
      {"frustum_plain", [] { return MakeSensedFrustumModel("frustum_plain", plain, plain); }},
      {"frustum_side_inward", [] { return MakeSensedFrustumModel("frustum_side_inward", uv, plain); }},
      {"frustum_discs_clockwise", [] { return MakeSensedFrustumModel("frustum_discs_clockwise", plain, turned); }},
      {"frustum_side_turned_discs_uv",
       [] { return MakeSensedFrustumModel("frustum_side_turned_discs_uv", turned, uv); }},
      {"frustum_discs_both", [] { return MakeSensedFrustumModel("frustum_discs_both", plain, both); }},
  };
}

// Turned solids whose side is one face over the whole turn, bounded by its
// two rims: the side and the discs each saying their side every way.
inline std::vector<SenseCase> TurnedSenseCases() {
  using sense::plain, sense::uv, sense::turned, sense::both;
  std::vector<SenseCase> cases;
#define OV_TURNED_CASE(shape, side, discs)                                                                      \
  cases.push_back({#shape "_side_" #side "_discs_" #discs, [] {                                                  \
                     return catia_testing::MakeSensedTurnedModel("turned_" #shape, #shape "_" #side "_" #discs, \
                                                                 sense::side, sense::discs);                    \
                   }})
  OV_TURNED_CASE(barrel, plain, plain);
  OV_TURNED_CASE(barrel, uv, plain);
  OV_TURNED_CASE(barrel, turned, plain);
  OV_TURNED_CASE(barrel, both, plain);
  OV_TURNED_CASE(barrel, plain, both);
  OV_TURNED_CASE(barrel, both, both);
  OV_TURNED_CASE(barrel, uv, turned);
  OV_TURNED_CASE(frustum, uv, plain);
  OV_TURNED_CASE(frustum, turned, uv);
  OV_TURNED_CASE(frustum, both, plain);
  OV_TURNED_CASE(cylinder, both, uv);
  OV_TURNED_CASE(cylinder, uv, both);
  OV_TURNED_CASE(frustum, plain, uv);
  OV_TURNED_CASE(frustum, plain, turned);
  OV_TURNED_CASE(frustum, turned, plain);
  OV_TURNED_CASE(frustum, plain, plain);
  OV_TURNED_CASE(cylinder, turned, uv);
  OV_TURNED_CASE(barrel, turned, uv);
  OV_TURNED_CASE(frustum, uv, uv);
  OV_TURNED_CASE(frustum, both, both);
#undef OV_TURNED_CASE
  return cases;
}

}  // namespace ov::addin_test
