// The kernel writer's structure: its construction, the options it reads, and
// the facet operations that build no topology.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kernelwriter/kernel_calls.h"
#include "kernelwriter/ole_dm_writer.h"
#include "kernelwriter/variant_output.h"
#include "platform/registry.h"
#include "testing/temp_registry.h"
#include "toolkit/addin_options.h"
#include "toolkit/curve_records.h"

namespace ov {
namespace {

// Stores text as the option's value, or removes the value for null.
void SetOptionText(const char* name, const char* text) {
  // Creates the options key if it is missing. The ASSERT returns from this helper only, not from
  // the calling test.
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  if (text) {
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                   static_cast<DWORD>(std::strlen(text) + 1));
  } else {
    RegDeleteValueA(key, name);
  }
  RegCloseKey(key);
}

class KernelWriterTest : public ::testing::Test {
 protected:
  // unit_factor is a global that the tests change (0.001 below), so it is reset to 1.0 after each
  // test.
  void TearDown() override { unit_factor = 1.0; }

  testing::TempRegistry registry_;
};

// No option text is set here, so the constructor writes the defaults back as text: "0" for curve
// conversion and "0.0001" for the knit gap. The second argument, true, shows up as host_transfer.
TEST_F(KernelWriterTest, ConstructionSetsTheCommonStateAndWritesMissingOptionsBack) {
  const COleDMWriter writer(nullptr, true);
  EXPECT_EQ(writer.writer_kind(), kKernelWriterKind);
  EXPECT_EQ(writer.mode(), kWriterModePart);
  EXPECT_EQ(writer.open_part_flag(), 1);
  EXPECT_FALSE(writer.placement_active());
  EXPECT_TRUE(writer.plane_flag());
  EXPECT_TRUE(writer.analytic_flag());
  EXPECT_TRUE(writer.host_transfer());
  EXPECT_EQ(writer.owner(), nullptr);
  EXPECT_FALSE(writer.curves_as_nurbs());
  EXPECT_EQ(writer.knit_gap_width(), 1e-4);
  EXPECT_FALSE(writer.GetSolidDMInterface());
  EXPECT_EQ(read_option_text(kConvert3DCurves), "0");
  EXPECT_EQ(read_option_text(kKnitGapWidth), "0.0001");
}

TEST_F(KernelWriterTest, OptionsChooseCurvesAndTolerance) {
  struct Case {
    const char* convert;
    bool nurbs;
  };
  // A value that is no flag (2, -1, "yes") reads as the default, 0.
  for (const Case& c : {Case{"1", true}, Case{"2", false}, Case{"0", false}, Case{"-1", false}, Case{"yes", false}}) {
    SCOPED_TRACE(c.convert);
    SetOptionText(kConvert3DCurves, c.convert);
    SetOptionText(kKnitGapWidth, "0.002");
    const COleDMWriter writer(nullptr, false);
    EXPECT_EQ(writer.curves_as_nurbs(), c.nurbs);
    EXPECT_EQ(writer.knit_gap_width(), 0.002);
    EXPECT_FALSE(writer.host_transfer());
  }
}

TEST_F(KernelWriterTest, InitStoresOnlyTheTwoFlags) {
  COleDMWriter writer(nullptr, false);
  // Init takes the plane flag first and the analytic flag second. The mode stays as constructed.
  writer.Init(false, true);
  EXPECT_FALSE(writer.plane_flag());
  EXPECT_TRUE(writer.analytic_flag());
  writer.Init(true, false);
  EXPECT_TRUE(writer.plane_flag());
  EXPECT_FALSE(writer.analytic_flag());
  EXPECT_EQ(writer.mode(), kWriterModePart);
}

TEST_F(KernelWriterTest, EndTransformKeepsThePlacementButClearsTheFlag) {
  COleDMWriter writer(nullptr, false);
  GeoTransform3 placement;
  // The nine values map the x axis onto +y and the y axis onto -x, as the mapping test below
  // confirms.
  placement.matrix = GeoMatrix3{{0, 1, 0, -1, 0, 0, 0, 0, 1}};  // a quarter turn about z
  placement.translation = {10.0, 20.0, 30.0};
  writer.SetTransform(placement);
  EXPECT_TRUE(writer.placement_active());
  writer.EndTransform();
  EXPECT_FALSE(writer.placement_active());
  // EndTransform clears only the active flag. The matrix and translation remain stored.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(writer.placement().matrix.m[i], placement.matrix.m[i]);
  EXPECT_EQ(writer.placement().translation.z, 30.0);
}

TEST_F(KernelWriterTest, PointsAndDirectionsAreScaledThenPlaced) {
  COleDMWriter writer(nullptr, false);
  unit_factor = 0.001;
  GeoVector3 p = writer.MapWriterPoint({1000.0, 2000.0, 3000.0});
  EXPECT_DOUBLE_EQ(p.x, 1.0);
  EXPECT_DOUBLE_EQ(p.z, 3.0);

  GeoTransform3 placement;
  placement.matrix = GeoMatrix3{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
  placement.translation = {10.0, 20.0, 30.0};
  writer.SetTransform(placement);
  p = writer.MapWriterPoint({1000.0, 0.0, 0.0});
  // Scaling comes before placement, so the translation itself is not scaled. (1000,0,0) is scaled
  // by 0.001 to (1,0,0), turned to (0,1,0), and moved by (10,20,30) to give (10,21,30).
  EXPECT_DOUBLE_EQ(p.x, 10.0);
  EXPECT_DOUBLE_EQ(p.y, 21.0);
  EXPECT_DOUBLE_EQ(p.z, 30.0);

  // A direction turns without moving and comes back of unit length.
  GeoVector3 d = writer.MapWriterDirection({0.0, 5000.0, 0.0});
  // (0,5000,0) is scaled to (0,5,0), turned to (-5,0,0), gets no translation, and is normalised to
  // (-1,0,0).
  EXPECT_DOUBLE_EQ(d.x, -1.0);
  EXPECT_DOUBLE_EQ(d.y, 0.0);
  EXPECT_DOUBLE_EQ(Length3(d), 1.0);
  // Too short to normalise: left as it is.
  d = writer.MapWriterDirection({0.0, 0.0, 1e-4});
  // After scaling, (0,0,1e-4) has length 1e-7 and is returned as it is.
  EXPECT_NEAR(d.z, 1e-7, 1e-20);

  writer.EndTransform();
  // With the placement ended, only the unit scaling applies.
  p = writer.MapWriterPoint({1000.0, 0.0, 0.0});
  EXPECT_DOUBLE_EQ(p.x, 1.0);
  EXPECT_DOUBLE_EQ(p.y, 0.0);
}

TEST_F(KernelWriterTest, DrawingAndAssemblyOperationsDoNothing) {
  COleDMWriter writer(nullptr, false);
  // Called through the base interface to check the overrides that CModelWriter dispatches to.
  CModelWriter& model = writer;
  model.NewDrawing();
  EXPECT_EQ(model.mode(), kWriterModePart);
  model.SetColour(9);
  EXPECT_EQ(model.EndEntity(), 0);
  model.SetLayer(3);
  model.AddLine(nullptr);
  model.AddNote("text", 1, 2, 3, 4, nullptr, 0);
  model.SaveDrawing("drawing");
  model.BeginAssembly("a", "b", 0);
  bool written = true;
  // With a null transform, BeginComponent leaves *written untouched whether it was true or false.
  model.BeginComponent(5, nullptr, &written);
  EXPECT_TRUE(written);  // left as the caller set it
  written = false;
  model.BeginComponent(5, nullptr, &written);
  EXPECT_FALSE(written);
  model.EndComponent();
  model.EndComponent();
  model.EndAssembly(nullptr, 0);
  model.NewPartDocument();
  model.SavePart("part", true);
  EXPECT_FALSE(model.placement_active());
  EXPECT_EQ(model.mode(), kWriterModePart);
}

// Two instances of one detail: what is written inside each lands where the
// file places that instance (its origin in model units), an instance inside
// another within the outer one's placement, and nothing is placed after them.
TEST_F(KernelWriterTest, DittoInstancesPlaceTheGeometryWrittenInsideThem) {
  COleDMWriter writer(nullptr, false);
  CModelWriter& model = writer;
  unit_factor = 0.001;
  direction x{{}, 0, 1, 0}, y{{}, -1, 0, 0}, z{{}, 0, 0, 1};
  cartesian_point origin{{}, 3, 200.0, 200.0, 0.0};
  // moved has no axes, only the origin (200,200,0) in model units and scale 1. turned_and_moved
  // also carries the axes x = (0,1,0) and y = (-1,0,0).
  transformation_operator_3d turned_and_moved{{}, &x, &y, &origin, 1.0, &z};
  transformation_operator_3d moved{{}, nullptr, nullptr, &origin, 1.0, nullptr};
  const GeoVector3 corner{40.0, 30.0, 20.0};
  bool written = false;

  model.BeginComponent(7, &moved, &written);
  GeoVector3 p = writer.MapWriterPoint(corner);
  // The origin is scaled with the point: (40,30,20)·0.001 + (200,200,0)·0.001 = (0.24, 0.23,
  // 0.02).
  EXPECT_DOUBLE_EQ(p.x, 0.24);
  EXPECT_DOUBLE_EQ(p.y, 0.23);
  EXPECT_DOUBLE_EQ(p.z, 0.02);
  model.EndComponent();
  EXPECT_FALSE(model.placement_active());

  model.BeginComponent(7, &turned_and_moved, &written);
  p = writer.MapWriterPoint(corner);
  // The local point (0.04, 0.03) becomes 0.04·(0,1,0) + 0.03·(-1,0,0) = (-0.03, 0.04), and adding
  // the origin gives (0.17, 0.24).
  EXPECT_DOUBLE_EQ(p.x, 0.2 - 0.03);
  EXPECT_DOUBLE_EQ(p.y, 0.2 + 0.04);
  const GeoVector3 d = writer.MapWriterDirection({1.0, 0.0, 0.0});
  EXPECT_DOUBLE_EQ(d.y, 1.0);
  model.BeginComponent(8, &moved, &written);  // a detail inside the detail
  p = writer.MapWriterPoint(corner);
  // The inner placement applies first, giving (0.24, 0.23). The outer one then turns that to
  // (-0.23, 0.24) and adds (0.2, 0.2).
  EXPECT_DOUBLE_EQ(p.x, 0.2 - 0.23);
  EXPECT_DOUBLE_EQ(p.y, 0.2 + 0.24);
  model.EndComponent();
  // Ending the inner component brings back the outer placement alone.
  p = writer.MapWriterPoint(corner);
  EXPECT_DOUBLE_EQ(p.x, 0.2 - 0.03);
  model.EndComponent();
  p = writer.MapWriterPoint(corner);
  EXPECT_DOUBLE_EQ(p.x, 0.04);
  EXPECT_DOUBLE_EQ(p.y, 0.03);
}

TEST_F(KernelWriterTest, BeginPartWritesTheToleranceBackAndLeavesNoSolid) {
  COleDMWriter writer(nullptr, false);
  // Removes the knit gap option so that BeginPart has to write the default back.
  SetOptionText(kKnitGapWidth, nullptr);
  writer.BeginPart();
  EXPECT_EQ(read_option_text(kKnitGapWidth), "0.0001");
  EXPECT_FALSE(writer.GetSolidDMInterface());
}

TEST(DoublesToVariantTest, HoldsTheValuesAsADoubleArray) {
  const double values[] = {1.5, -2.0, 3.25};
  for (int n : {0, 1, 3}) {
    VARIANT v;
    VariantInit(&v);
    DoublesToVariant(&v, values, n);
    // The result is a one-dimensional array of doubles with bounds 0 to n-1. For n = 0 the upper
    // bound is -1, yet parray is still allocated.
    EXPECT_EQ(v.vt, VT_ARRAY | VT_R8);
    ASSERT_NE(v.parray, nullptr);
    // The bounds start at values the calls must overwrite, so a failed read cannot pass by
    // accident.
    LONG lower = -1, upper = -2;
    EXPECT_EQ(SafeArrayGetLBound(v.parray, 1, &lower), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(v.parray, 1, &upper), S_OK);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, n - 1);
    for (LONG i = 0; i < n; ++i) {
      double element = 0.0;
      EXPECT_EQ(SafeArrayGetElement(v.parray, &i, &element), S_OK);
      EXPECT_EQ(element, values[i]);
    }
    VariantClear(&v);
  }
}

TEST(DoublesToVariantTest, RefusesWhatItCannotHold) {
  const double values[] = {1.0};
  VARIANT v;
  VariantInit(&v);
  // Turns a thrown ComError into its HRESULT, and returns S_OK when nothing is thrown.
  const auto hr = [](auto&& call) {
    try {
      call();
    } catch (const ComError& e) {
      return e.hr();
    }
    return S_OK;
  };
  EXPECT_EQ(hr([&] { DoublesToVariant(nullptr, values, 1); }), E_POINTER);
  EXPECT_EQ(hr([&] { DoublesToVariant(&v, nullptr, 1); }), E_POINTER);
  EXPECT_EQ(hr([&] { DoublesToVariant(&v, values, -1); }), E_POINTER);
  // Each refused call leaves v as VariantInit made it.
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST(KernelCallsTest, FailuresCarryTheInterfaceCalled) {
  try {
    // A failing HRESULT is thrown as a KernelCallError that carries both the code and the
    // interface id passed in.
    CheckCall(E_FAIL, IID_IOVSolid);
    FAIL() << "no error raised";
  } catch (const KernelCallError& e) {
    EXPECT_EQ(e.hr(), E_FAIL);
    EXPECT_EQ(e.iid(), IID_IOVSolid);
  }
  // S_FALSE counts as success and is returned unchanged.
  EXPECT_EQ(CheckCall(S_FALSE, IID_IOVSolid), S_FALSE);
  try {
    // An empty interface pointer is refused with E_POINTER.
    Use(ComPtr<IOVFace>());
    FAIL() << "no error raised";
  } catch (const KernelCallError& e) {
    EXPECT_EQ(e.hr(), E_POINTER);
  }
}

}  // namespace
}  // namespace ov
