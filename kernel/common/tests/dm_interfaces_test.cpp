/*
 * Checks the kernel's interface identifiers and the vtable slots of their methods against the
 * standard the kernel serves. StandardIid builds the expected GUID text from one two-digit hex
 * number. The first test compares each identifier's string form with that text and rejects numbers
 * used twice. It also checks that IidOf hands back the exported identifier objects themselves. The
 * second test measures each method's slot with VtableSlot and compares it with the slot the
 * standard fixes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"
#include "kernel/gl_renderer.h"
#include "kernel/topology_interfaces.h"
#include "testing/vtable_slot.h"

namespace {

using ov::testing::VtableSlot;

// The standard numbers its interfaces {0002D2xx-0000-0000-C000-000000000046}.
std::string StandardIid(unsigned xx) {
  // 48 characters hold the 38-character braced GUID and its terminator with room to spare.
  char text[48];
  // %02X writes two uppercase hex digits. A number above 0xFF would widen the text and match no
  // identifier, so every case keeps to one byte.
  std::snprintf(text, sizeof text, "{0002D2%02X-0000-0000-C000-000000000046}", xx);
  return text;
}

// Every interface of the standard the kernel serves, the boxes, drawing,
// monikers and topology navigation included: a client written against the
// standard asks for these numbers, so none may be one of our own.
TEST(DesignAndModelingInterfaces, IdentifiersFollowTheStandardNumbering) {
  // The identifier is held by reference to the exported global, not copied.
  const struct {
    const IID& iid;
    unsigned xx;
    const char* name;
  } cases[] = {
      {IID_DMRenderable, 0x01, "DMRenderable"},
      {IID_DMBoundingBox, 0x02, "DMBoundingBox"},
      {IID_DMMonikerSource, 0x03, "DMMonikerSource"},
      {IID_DMSolidContainer, 0x08, "DMSolidContainer"},
      {IID_DMSolidTopology, 0x09, "DMSolidTopology"},
      {IID_DMShellTopology, 0x0A, "DMShellTopology"},
      {IID_DMFaceTopology, 0x0B, "DMFaceTopology"},
      {IID_DMLoopTopology, 0x0C, "DMLoopTopology"},
      {IID_DMCoedgeTopology, 0x0D, "DMCoedgeTopology"},
      {IID_DMEdgeTopology, 0x0E, "DMEdgeTopology"},
      {IID_DMVertexTopology, 0x0F, "DMVertexTopology"},
      {IID_DMSolidEnum, 0x23, "DMSolidEnum"},
      {IID_DMShellEnum, 0x24, "DMShellEnum"},
      {IID_DMFaceEnum, 0x25, "DMFaceEnum"},
      {IID_DMLoopEnum, 0x26, "DMLoopEnum"},
      {IID_DMCoedgeEnum, 0x27, "DMCoedgeEnum"},
      {IID_DMEdgeEnum, 0x28, "DMEdgeEnum"},
      {IID_DMSurfaceEval, 0x10, "DMSurfaceEval"},
      {IID_DMCurve3Eval, 0x11, "DMCurve3Eval"},
      {IID_DMCurve2Eval, 0x12, "DMCurve2Eval"},
      {IID_DMConeData, 0x13, "DMConeData"},
      {IID_DMCylinderData, 0x14, "DMCylinderData"},
      {IID_DMSphereData, 0x15, "DMSphereData"},
      {IID_DMTorusData, 0x16, "DMTorusData"},
      {IID_DMPlaneData, 0x17, "DMPlaneData"},
      {IID_DMBSplineSurfaceData, 0x18, "DMBSplineSurfaceData"},
      {IID_DMCircle3Data, 0x19, "DMCircle3Data"},
      {IID_DMEllipse3Data, 0x1A, "DMEllipse3Data"},
      {IID_DMLine3Data, 0x1B, "DMLine3Data"},
      {IID_DMPolyline3Data, 0x1C, "DMPolyline3Data"},
      {IID_DMBSplineCurve3Data, 0x1D, "DMBSplineCurve3Data"},
      {IID_DMCircle2Data, 0x1E, "DMCircle2Data"},
      {IID_DMEllipse2Data, 0x1F, "DMEllipse2Data"},
      {IID_DMLine2Data, 0x20, "DMLine2Data"},
      {IID_DMPolyline2Data, 0x21, "DMPolyline2Data"},
      {IID_DMBSplineCurve2Data, 0x22, "DMBSplineCurve2Data"},
      {IID_DMGLRenderer, 0x80, "DMGLRenderer"},
      {IID_DMGLRenderOptions, 0x81, "DMGLRenderOptions"},
  };
  // insert returns false on a repeat. Two cases claiming the same number therefore fail under the
  // second one's name, even if both identifiers match the text.
  std::set<unsigned> numbers;
  for (const auto& c : cases) {
    // GuidToString must give the same braced, uppercase text that StandardIid builds, or every
    // case fails.
    EXPECT_EQ(ov::GuidToString(c.iid), StandardIid(c.xx)) << c.name;
    EXPECT_TRUE(numbers.insert(c.xx).second) << c.name << " shares its number";
  }
  // Addresses are compared, not values, so IidOf must return a reference to the very global rather
  // than an equal copy.
  EXPECT_EQ(&ov::IidOf<DMFaceTopology>(), &IID_DMFaceTopology);
  EXPECT_EQ(&ov::IidOf<DMCircle3Data>(), &IID_DMCircle3Data);
  EXPECT_EQ(&ov::IidOf<DMRenderable>(), &IID_DMRenderable);
}

// Methods are called by slot across module boundaries; these are the slots
// callers depend on (the first method after IUnknown is slot 3).
TEST(DesignAndModelingInterfaces, MethodsSitInTheirSlots) {
  // Slots are measured when the array is built. A method moved, added or removed before another
  // one shifts that method's measured slot.
  const struct {
    std::ptrdiff_t measured;
    std::ptrdiff_t slot;
    const char* method;
  } cases[] = {
      {VtableSlot(&DMCurve3Eval::GetTypeIID), 3, "DMCurve3Eval::GetTypeIID"},
      {VtableSlot(&DMCurve3Eval::PointsToParams), 7, "DMCurve3Eval::PointsToParams"},
      {VtableSlot(&DMCurve3Eval::LengthBetween), 13, "DMCurve3Eval::LengthBetween"},
      {VtableSlot(&DMCurve3Eval::GetPeriodicity), 15, "DMCurve3Eval::GetPeriodicity"},
      {VtableSlot(&DMCurve3Eval::Reserved14), 16, "DMCurve3Eval::Reserved14"},
      {VtableSlot(&DMCurve2Eval::ParamsToPoints), 8, "DMCurve2Eval::ParamsToPoints"},
      {VtableSlot(&DMCurve2Eval::Reserved14), 16, "DMCurve2Eval::Reserved14"},
      {VtableSlot(&DMSurfaceEval::GetParamRange), 5, "DMSurfaceEval::GetParamRange"},
      {VtableSlot(&DMSurfaceEval::GetSecondDerivatives), 11, "DMSurfaceEval::GetSecondDerivatives"},
      {VtableSlot(&DMSurfaceEval::Reserved10), 12, "DMSurfaceEval::Reserved10"},
      {VtableSlot(&DMSurfaceEval::GetPeriodicity), 15, "DMSurfaceEval::GetPeriodicity"},
      {VtableSlot(&DMSurfaceEval::Reserved14), 16, "DMSurfaceEval::Reserved14"},
      {VtableSlot(&DMBSplineCurve3Data::GetBSplineData), 4, "DMBSplineCurve3Data::GetBSplineData"},
      {VtableSlot(&DMBSplineSurfaceData::GetBSplineData), 4, "DMBSplineSurfaceData::GetBSplineData"},
      {VtableSlot(&DMPolyline2Data::Reserved2), 4, "DMPolyline2Data::Reserved2"},
      {VtableSlot(&DMRenderable::Render), 3, "DMRenderable::Render"},
      {VtableSlot(&DMBoundingBox::GetBox), 3, "DMBoundingBox::GetBox"},
      {VtableSlot(&DMMonikerSource::Reserved2), 4, "DMMonikerSource::Reserved2"},
      {VtableSlot(&DMGLRenderOptions::GetRenderFlags), 10, "DMGLRenderOptions::GetRenderFlags"},
  };
  // Reserved methods are pinned too, because they hold their slots for the methods after them. A
  // mismatch names the method whose slot moved.
  for (const auto& c : cases) EXPECT_EQ(c.measured, c.slot) << c.method;
}

}  // namespace
