#pragma once
// Solids whose faces say their side in every way a CATIA face can (its
// support's U x V into or out of the material, its loop turning either way),
// for the roads that must each bring every face out with its outside out.
#include <ostream>
#include <string>
#include <vector>

#include "catia_testing/sense_models.h"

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

}  // namespace ov::addin_test
