// Details placed inside details, a mirror possible at each level, opened in
// the host stand-in through the add-in: the assemblies the host holds, read
// from the model's assembly down through each component's document, put
// every leaf box exactly where the product of the placements along its path
// puts it, with that product's handedness: each face (known by its CATIA
// number) at its place, and each leaf's part a closed body whose faces have
// their outsides out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "catia_samples.h"
#include "host/cad_host.h"
#include "host/trim_geometry.h"
#include "host_import_fixture.h"
#include "host_sides.h"
#include "nested_ditto_cases.h"
#include "testing/ui_script.h"

namespace ov::addin_test {
namespace {

using catia_testing::KnownPlacement;
using catia_testing::NestedDittoModel;
using catia_testing::Vec3;


// A part reached through the assemblies, and its whole placement.
struct HostLeaf {
  const host::Document* part = nullptr;
  KnownPlacement placement{};
  std::string path;  // the file names from the model's assembly down
};

int CatiaNumber(const host::Face& face) {
  for (const auto& attribute : face.attributes) {
    const auto& parameters = attribute->definition->parameters;
    for (std::size_t k = 0; k < parameters.size() && k < attribute->values.size(); ++k)
      if (parameters[k].name == "CatiaID") return static_cast<int>(attribute->values[k]);
  }
  return -2;
}

double Distance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }
Vec3 Minus(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Triple(Vec3 a, Vec3 b, Vec3 c) {
  return (a.y * b.z - a.z * b.y) * c.x + (a.z * b.x - a.x * b.z) * c.y + (a.x * b.y - a.y * b.x) * c.z;
}

class NestedDittoHostTest : public HostImportTest, public ::testing::WithParamInterface<NestedCase> {
 protected:
  void SetUp() override { StartHost(true, false); }

  // Every part below the document, depth first, each with the product of
  // the component transforms above it.
  void CollectLeaves(const host::Document& document, const KnownPlacement& above, const std::string& path,
                     std::vector<HostLeaf>& leaves, int depth) {
    ASSERT_LT(depth, 10) << "assemblies nested past any model's depth at " << path;
    if (document.kind == host::DocumentKind::Part) {
      leaves.push_back({&document, above, path});
      return;
    }
    ASSERT_EQ(document.kind, host::DocumentKind::Assembly) << path;
    ASSERT_FALSE(document.components.empty()) << "an empty assembly at " << path;
    for (const auto& component : document.components) {
      const auto child = host_->session().FindSaved(component->fileName);
      ASSERT_TRUE(child) << "no document saved as " << component->fileName;
      KnownPlacement local{};
      std::copy_n(component->transform.begin(), 12, local.begin());
      CollectLeaves(*child, catia_testing::Compose(above, local), path + "/" + component->fileName, leaves, depth + 1);
    }
  }
};

TEST_P(NestedDittoHostTest, EveryLeafLandsWhereItsPathPlacesItWithItsHandedness) {
  const NestedDittoModel nested = catia_testing::MakeNestedDittoModel(GetParam().label, GetParam().levels);
  const std::string file = WriteBytes((dir_ / "nested.model").string(), nested.model.file);
  ov::testing::UiScript ui;
  ASSERT_NO_FATAL_FAILURE(OpenModel(file, ui));

  // The model's assembly is the last one saved.
  const host::Document* top = nullptr;
  for (const auto& document : host_->session().saved)
    if (document->kind == host::DocumentKind::Assembly) top = document.get();
  ASSERT_NE(top, nullptr);
  std::vector<HostLeaf> leaves;
  const KnownPlacement identity{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  ASSERT_NO_FATAL_FAILURE(CollectLeaves(*top, identity, top->fileName, leaves, 0));
  ASSERT_EQ(leaves.size(), nested.leaves.size());

  // Each host leaf's face middles in the model, by CATIA number.
  const double size = 0.04, tolerance = 1e-9;
  std::vector<bool> matched(nested.leaves.size(), false);
  for (const HostLeaf& leaf : leaves) {
    SCOPED_TRACE(leaf.path);
    ASSERT_TRUE(leaf.part->body);
    const host::Body& body = *leaf.part->body;
    ASSERT_EQ(body.faces.size(), nested.faceNumbers.size());
    std::vector<Vec3> middles(nested.faceNumbers.size());
    Vec3 centre{};
    for (const auto& face : body.faces) {
      const auto at = std::ranges::find(nested.faceNumbers, CatiaNumber(*face));
      ASSERT_NE(at, nested.faceNumbers.end()) << "host face " << face->index << " carries no face's number";
      const auto side = SideOf(*face);
      ASSERT_TRUE(side) << "host face " << face->index;
      const Vec3 local{side->point[0], side->point[1], side->point[2]};
      middles[static_cast<std::size_t>(at - nested.faceNumbers.begin())] = catia_testing::Apply(leaf.placement, local);
      centre = {centre.x + local.x / 6, centre.y + local.y / 6, centre.z + local.z / 6};
    }
    // In its own part the body is a closed box, every face's outside out.
    for (const auto& face : body.faces)
      if (const auto why = FaceNotOutward(*face, {centre.x, centre.y, centre.z}))
        ADD_FAILURE() << "host face " << face->index << " of the part: " << *why;
    EXPECT_TRUE(host::KnitBody(body, body.finishTolerance).closed);

    // The model's leaf whose every face lies where this one's does.
    std::size_t found = nested.leaves.size();
    for (std::size_t k = 0; k < nested.leaves.size() && found == nested.leaves.size(); ++k) {
      bool all = true;
      for (std::size_t f = 0; f < middles.size() && all; ++f)
        all = Distance(middles[f], catia_testing::Apply(nested.leaves[k], nested.faceMiddles[f])) <= tolerance * size;
      if (all) found = k;
    }
    if (found == nested.leaves.size()) {
      std::string where;
      for (const Vec3& m : middles) where += " (" + std::to_string(m.x) + ", " + std::to_string(m.y) + ", " + std::to_string(m.z) + ")";
      ADD_FAILURE() << "a leaf lies where no path of the model places one; its face middles:" << where;
      continue;
    }
    EXPECT_FALSE(matched[found]) << "two leaves at the model's leaf " << found;
    matched[found] = true;
    // The leaf's hand, from its faces: right - left, back - front, top - bottom.
    const double hand = Triple(Minus(middles[5], middles[4]), Minus(middles[3], middles[2]), Minus(middles[1], middles[0]));
    EXPECT_EQ(hand > 0.0, catia_testing::Handedness(nested.leaves[found]) > 0.0) << "leaf " << found;
  }
  for (std::size_t k = 0; k < matched.size(); ++k) EXPECT_TRUE(matched[k]) << "no leaf where the model places leaf " << k;
}

std::string TestName(const ::testing::TestParamInfo<NestedCase>& param) { return param.param.label; }

INSTANTIATE_TEST_SUITE_P(Models, NestedDittoHostTest, ::testing::ValuesIn(NestedCases()), TestName);

}  // namespace
}  // namespace ov::addin_test
