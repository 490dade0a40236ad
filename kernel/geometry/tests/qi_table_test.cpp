// What each of the 29 geometry classes answers to QueryInterface and what it
// refuses, which interfaces it offers error information for, the class
// identifier it reports, the frame of its stream record, and the dispatch
// tables of the dual interfaces. The tables below are written from the
// published interface lists, not from the class code.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "geometry_server_fixture.h"
#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/gl_renderer.h"
#include "platform/dispatch.h"
#include "platform/stream.h"
#include "testing/memory_stream.h"

// Defined beside their classes in the server's objects, which this program links.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPoint3>::Info();
// Explicit specializations must be declared before any use that would otherwise instantiate the
// primary template. These declarations let kDuals take their addresses in this file.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPoint2>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoLine3>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoLine2>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCircle3>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCircle2>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoPlane3>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCylinder3>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoCone3>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoSphere>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoTorus>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVDispGeoNurbs3>::Info();

namespace {

using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

// An interface identifier paired with its spelled name, so failures print a readable name rather
// than a GUID.
struct Iface {
  IID iid;
  const char* name;
};
// Pastes the IID_ prefix onto the name and stringizes it. IFACE(IPersist) yields {IID_IPersist,
// "IPersist"}.
#define IFACE(I) Iface{IID_##I, #I}

// The shape of what Save writes. WithCounter: a version, then the change counter. WithoutCounter:
// a record without the counter. None: Save and Load both answer E_NOTIMPL.
enum class Record { WithCounter, WithoutCounter, None };

// One class's expected QueryInterface behaviour, error-info set and record shape. Every test below
// iterates over these.
struct ClassCase {
  const char* name;
  CLSID clsid;
  // In the order the class lists them; the first is the object's identity.
  std::vector<Iface> answers;
  // Pairs answered with one pointer: IDispatch and the interface that serves
  // it, a bounded curve's classifying and bounded-curve interfaces, another
  // classifying interface (no methods) and the class's own.
  std::vector<std::pair<Iface, Iface>> samePointer;
  // Interfaces for which InterfaceSupportsErrorInfo must answer S_OK. Every other entry of answers
  // must get S_FALSE.
  std::vector<Iface> errorInfo;
  Record record;
};

const std::vector<ClassCase>& Classes() {
  // A function-local static, built on the first call and shared by every test afterwards.
  static const std::vector<ClassCase> classes = {
      {"OVGeoPoint3",
       CLSID_OVGeoPoint3,
       {IFACE(IDispatch), IFACE(IOVDispGeoPoint3), IFACE(IOVGeoPoint3), IFACE(ISupportErrorInfo),
        IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox), IFACE(DMMonikerSource), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount), IFACE(IOVDMPoint)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoPoint3)}},
       {IFACE(IOVGeoPoint3), IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource)},
       Record::WithCounter},
      {"OVGeoPoint2",
       CLSID_OVGeoPoint2,
       {IFACE(IOVGeoPoint2), IFACE(IOVDispGeoPoint2), IFACE(IDispatch), IFACE(ISupportErrorInfo),
        IFACE(IOVTransformable), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount), IFACE(IOVDMPoint2)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoPoint2)}},
       {IFACE(IOVGeoPoint2)},
       Record::WithCounter},
      {"OVGeoLine3",
       CLSID_OVGeoLine3,
       {IFACE(IOVGeoLine3), IFACE(IOVDispGeoLine3), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve3), IFACE(DMLine3Data),
        IFACE(DMCurve3Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {{IFACE(IOVGeoCurve3), IFACE(IOVGeoLine3)}},
       {IFACE(IOVGeoLine3)},
       Record::WithCounter},
      {"OVGeoLine2",
       CLSID_OVGeoLine2,
       {IFACE(IOVGeoLine2), IFACE(IOVDispGeoLine2), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve2),
        IFACE(DMLine2Data), IFACE(DMCurve2Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoLine2)}},
       {IFACE(IOVGeoLine2)},
       Record::WithCounter},
      {"OVGeoSeg3",
       CLSID_OVGeoSeg3,
       {IFACE(IDispatch), IFACE(IOVGeoSeg3), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve3), IFACE(IOVGeoBoundedCurve3),
        IFACE(DMCurve3Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVGeoSeg3)}, {IFACE(IOVGeoCurve3), IFACE(IOVGeoBoundedCurve3)}},
       {IFACE(IOVGeoSeg3)},
       Record::WithCounter},
      {"OVGeoSeg2",
       CLSID_OVGeoSeg2,
       {IFACE(IOVGeoSeg2), IFACE(ISupportErrorInfo), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoSeg2)},
       Record::WithCounter},
      {"OVGeoCircle3",
       CLSID_OVGeoCircle3,
       {IFACE(IDispatch), IFACE(IOVGeoCircle3), IFACE(IOVDispGeoCircle3), IFACE(ISupportErrorInfo),
        IFACE(DMCircle3Data), IFACE(IOVGeoCurve3), IFACE(DMCurve3Eval), IFACE(IPersist), IFACE(IPersistStream),
        IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoCircle3)}},
       {IFACE(IOVGeoCircle3)},
       Record::WithCounter},
      {"OVGeoCircle2",
       CLSID_OVGeoCircle2,
       {IFACE(IOVDispGeoCircle2), IFACE(IOVGeoCircle2), IFACE(IDispatch), IFACE(ISupportErrorInfo),
        IFACE(DMCircle2Data), IFACE(IOVGeoCurve2), IFACE(DMCurve2Eval), IFACE(IPersist), IFACE(IPersistStream),
        IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoCircle2)}},
       {IFACE(IOVGeoCircle2)},
       Record::WithoutCounter},
      {"OVGeoArc3",
       CLSID_OVGeoArc3,
       {IFACE(IDispatch), IFACE(IOVGeoArc3), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve3), IFACE(IOVGeoBoundedCurve3),
        IFACE(DMCurve3Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVGeoArc3)}, {IFACE(IOVGeoCurve3), IFACE(IOVGeoBoundedCurve3)}},
       {IFACE(IOVGeoArc3), IFACE(DMCurve3Eval)},
       Record::WithCounter},
      {"OVGeoArc2",
       CLSID_OVGeoArc2,
       {IFACE(IOVGeoArc2), IFACE(ISupportErrorInfo), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoArc2)},
       Record::WithCounter},
      {"OVGeoAxis3",
       CLSID_OVGeoAxis3,
       {IFACE(IOVGeoAxis3), IFACE(ISupportErrorInfo), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoAxis3)},
       Record::WithCounter},
      {"COVGeoFrame3",
       CLSID_COVGeoFrame3,
       {IFACE(IOVGeoFrame3), IFACE(ISupportErrorInfo), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoFrame3)},
       Record::WithCounter},
      {"OVGeoLinearPattern3",
       CLSID_OVGeoLinearPattern3,
       {IFACE(IOVGeoLinearPattern3), IFACE(ISupportErrorInfo), IFACE(IPersist), IFACE(IPersistStream),
        IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoLinearPattern3)},
       Record::WithCounter},
      {"OVGeoPolyline3",
       CLSID_OVGeoPolyline3,
       {IFACE(IOVGeoPolyline3), IFACE(ISupportErrorInfo), IFACE(DMPolyline3Data), IFACE(IOVGeoCurve3),
        IFACE(DMCurve3Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoPolyline3)},
       Record::None},
      {"OVGeoPolyline2",
       CLSID_OVGeoPolyline2,
       {IFACE(IOVGeoPolyline2), IFACE(ISupportErrorInfo), IFACE(DMPolyline2Data), IFACE(IOVGeoCurve2),
        IFACE(DMCurve2Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoPolyline2)},
       Record::None},
      {"OVGeoEllipse3",
       CLSID_OVGeoEllipse3,
       {IFACE(IOVGeoEllipse3), IFACE(ISupportErrorInfo), IFACE(DMEllipse3Data), IFACE(IOVGeoCurve3),
        IFACE(DMCurve3Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoEllipse3)},
       Record::WithCounter},
      {"OVGeoEllipse2",
       CLSID_OVGeoEllipse2,
       {IFACE(IOVGeoEllipse2), IFACE(ISupportErrorInfo), IFACE(DMEllipse2Data), IFACE(IOVGeoCurve2),
        IFACE(DMCurve2Eval), IFACE(IPersist), IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoEllipse2)},
       Record::None},
      {"OVGeoHyperbola3",
       CLSID_OVGeoHyperbola3,
       {IFACE(IOVGeoHyperbola3), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve3), IFACE(DMCurve3Eval), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoHyperbola3)},
       Record::WithCounter},
      {"OVGeoParabola3",
       CLSID_OVGeoParabola3,
       {IFACE(IOVGeoParabola3), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve3), IFACE(DMCurve3Eval), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoParabola3)},
       Record::None},
      {"OVGeoHyperbola2",
       CLSID_OVGeoHyperbola2,
       {IFACE(IOVGeoHyperbola2), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve2), IFACE(DMCurve2Eval), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoHyperbola2)},
       Record::WithCounter},
      {"OVGeoParabola2",
       CLSID_OVGeoParabola2,
       {IFACE(IOVGeoParabola2), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve2), IFACE(DMCurve2Eval), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {},
       {IFACE(IOVGeoParabola2)},
       Record::None},
      {"OVGeoNurbs3",
       CLSID_OVGeoNurbs3,
       {IFACE(IDispatch), IFACE(IOVGeoNurbs3), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve3),
        IFACE(IOVGeoBoundedCurve3), IFACE(DMCurve3Eval), IFACE(DMBSplineCurve3Data), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount), IFACE(IOVDispGeoNurbs3)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoNurbs3)}, {IFACE(IOVGeoCurve3), IFACE(IOVGeoBoundedCurve3)}},
       {IFACE(IOVGeoNurbs3)},
       Record::WithCounter},
      {"OVGeoNurbs2",
       CLSID_OVGeoNurbs2,
       {IFACE(IOVGeoNurbs2), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IOVGeoCurve2),
        IFACE(IOVGeoBoundedCurve2), IFACE(DMCurve2Eval), IFACE(DMBSplineCurve2Data), IFACE(IPersist),
        IFACE(IPersistStream), IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVChangeCount)}, {IFACE(IOVGeoCurve2), IFACE(IOVGeoBoundedCurve2)}},
       {IFACE(IOVGeoNurbs2)},
       Record::WithCounter},
      {"OVGeoPlane3",
       CLSID_OVGeoPlane3,
       {IFACE(IDispatch), IFACE(IOVDispGeoPlane3), IFACE(IOVGeoPlane3), IFACE(ISupportErrorInfo),
        IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox), IFACE(DMMonikerSource), IFACE(DMPlaneData),
        IFACE(DMSurfaceEval), IFACE(IPersistStream), IFACE(IPersist), IFACE(IOVGeoSurface3), IFACE(IOVGeoSurfaceMatch),
        IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoPlane3)}},
       {IFACE(IOVGeoPlane3), IFACE(IOVTransformable), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource)},
       Record::WithCounter},
      {"OVGeoCylinder3",
       CLSID_OVGeoCylinder3,
       {IFACE(IDispatch), IFACE(IOVGeoCylinder3), IFACE(IOVDispGeoCylinder3), IFACE(ISupportErrorInfo),
        IFACE(DMCylinderData), IFACE(DMSurfaceEval), IFACE(IOVGeoSurface3), IFACE(IOVGeoSurfaceMatch),
        IFACE(IOVChangeCount), IFACE(IPersist), IFACE(IPersistStream)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoCylinder3)}},
       {IFACE(IOVGeoCylinder3)},
       Record::WithCounter},
      {"OVGeoCone3",
       CLSID_OVGeoCone3,
       {IFACE(IOVGeoCone3), IFACE(IOVDispGeoCone3), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMConeData),
        IFACE(DMSurfaceEval), IFACE(IOVGeoSurface3), IFACE(IOVGeoSurfaceMatch), IFACE(IPersist), IFACE(IPersistStream),
        IFACE(IOVChangeCount)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoCone3)}},
       {IFACE(IOVGeoCone3), IFACE(IOVGeoSurface3)},
       Record::WithCounter},
      {"OVGeoSphere",
       CLSID_OVGeoSphere,
       {IFACE(IOVGeoSphere), IFACE(IOVDispGeoSphere), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMSphereData),
        IFACE(DMSurfaceEval), IFACE(IOVGeoSurfaceMatch), IFACE(IOVChangeCount), IFACE(IPersist), IFACE(IPersistStream)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoSphere)}},
       {IFACE(IOVGeoSphere)},
       Record::WithCounter},
      {"OVGeoTorus",
       CLSID_OVGeoTorus,
       {IFACE(IOVGeoTorus), IFACE(IOVDispGeoTorus), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMTorusData),
        IFACE(DMSurfaceEval), IFACE(IOVGeoSurfaceMatch), IFACE(IOVChangeCount), IFACE(IPersist), IFACE(IPersistStream)},
       {{IFACE(IDispatch), IFACE(IOVDispGeoTorus)}},
       {IFACE(IOVGeoTorus)},
       Record::WithCounter},
      {"OVGeoNurbsSurface",
       CLSID_OVGeoNurbsSurface,
       {IFACE(IOVGeoNurbsSurface), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(IOVGeoSurface3),
        IFACE(DMSurfaceEval), IFACE(DMBSplineSurfaceData), IFACE(IOVGeoSurfaceMatch), IFACE(IOVChangeCount),
        IFACE(IPersist), IFACE(IPersistStream)},
       {{IFACE(IDispatch), IFACE(IOVGeoSurfaceMatch)}, {IFACE(IOVGeoSurface3), IFACE(IOVGeoNurbsSurface)}},
       {IFACE(IOVGeoNurbsSurface)},
       Record::WithCounter},
  };
  // Returned by reference, so callers index the one static vector without copying it.
  return classes;
}

// Interfaces no geometry object answers, though each is close to home: the
// transform source is the caller's, IOVPersistObject shares its value with the
// NURBS surface's class identifier, the rest belong to renderers, streams and
// class objects.
const Iface kAnsweredByNone[] = {
    IFACE(IOVTransformSource), IFACE(IOVPersistObject), IFACE(DMGLRenderer),      IFACE(DMGLRenderOptions),
    IFACE(IClassFactory),      IFACE(IStream),          IFACE(ISequentialStream),
};

// Every interface identifier some object might be asked for: all the kernel's
// interfaces, whatever any class answers, and the ones above.
std::vector<Iface> Universe() {
  // The seed list comes first, so its names win when the same identifier appears again later.
  std::vector<Iface> all(std::begin(kAnsweredByNone), std::end(kAnsweredByNone));
  // Only entries of Interface kind are added, so class identifiers in the kernel's table are not
  // queried as interfaces.
  for (const auto& entry : ov::kernel_ids::kAll)
    if (entry.kind == ov::kernel_ids::Kind::Interface) all.push_back({entry.value, entry.name});
  for (const ClassCase& c : Classes()) all.insert(all.end(), c.answers.begin(), c.answers.end());
  // Removes duplicates by IID alone, keeping the first occurrence and its name. The scan is
  // quadratic, which is harmless at this size.
  std::vector<Iface> unique;
  for (const Iface& i : all)
    if (std::none_of(unique.begin(), unique.end(), [&](const Iface& u) { return u.iid == i.iid; })) unique.push_back(i);
  return unique;
}

// Compares by identifier only; the name field plays no part in membership.
bool Contains(const std::vector<Iface>& list, const IID& iid) {
  return std::any_of(list.begin(), list.end(), [&](const Iface& i) { return i.iid == iid; });
}

// The pointer an object answers for iid, released at once: identity checks
// need only its value, and the object stays alive through the caller's reference.
void* Answer(IUnknown* object, const IID& iid) {
  // Stays null when QueryInterface fails or returns no pointer, so a refusal compares as nullptr.
  void* out = nullptr;
  // Releasing at once keeps reference counts balanced; only the pointer value is kept, for
  // comparison.
  if (SUCCEEDED(object->QueryInterface(iid, &out)) && out) static_cast<IUnknown*>(out)->Release();
  return out;
}

TEST(GeometryClassTable, ListsEveryClassOnce) {
  // The count pins the table at 29 classes. The pairwise loop then rejects any class identifier
  // listed twice.
  ASSERT_EQ(Classes().size(), 29u);
  for (std::size_t i = 0; i < Classes().size(); ++i)
    for (std::size_t j = i + 1; j < Classes().size(); ++j)
      EXPECT_NE(Classes()[i].clsid, Classes()[j].clsid) << Classes()[i].name << " " << Classes()[j].name;
}

TEST_F(GeometryServer, EachClassAnswersItsInterfacesAndRefusesAllOthers) {
  const std::vector<Iface> universe = Universe();
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> object = Create(c.clsid);
    ASSERT_TRUE(object);
    // The IUnknown pointer is the object's identity. The first listed interface must return that
    // same pointer.
    void* identity = Answer(object.get(), IID_IUnknown);
    EXPECT_EQ(identity, Answer(object.get(), c.answers.front().iid))
        << "the identity is the first interface, " << c.answers.front().name;

    for (const Iface& i : c.answers) {
      ComPtr<IUnknown> answered;
      // Each listed interface must succeed with a non-null pointer. Asking that pointer for
      // IUnknown must lead back to the identity.
      ASSERT_EQ(object->QueryInterface(i.iid, answered.PutVoid()), S_OK) << i.name;
      ASSERT_TRUE(answered) << i.name;
      EXPECT_EQ(Answer(answered.get(), IID_IUnknown), identity) << "IUnknown asked of " << i.name;
    }
    for (const Iface& i : universe) {
      if (Contains(c.answers, i.iid)) continue;
      // Preset to its own non-null address, so a refusal that leaves out untouched fails the null
      // check below.
      void* out = &out;
      EXPECT_EQ(object->QueryInterface(i.iid, &out), E_NOINTERFACE) << i.name;
      EXPECT_EQ(out, nullptr) << i.name;
    }
    // Each listed pair must yield the same raw pointer from QueryInterface.
    for (const auto& [a, b] : c.samePointer)
      EXPECT_EQ(Answer(object.get(), a.iid), Answer(object.get(), b.iid)) << a.name << " = " << b.name;
  }
}

// The oddities of the table, spelled out so that a change to the table above
// cannot drop them unnoticed.
TEST_F(GeometryServer, OddRefusalsHold) {
  // Each entry is a class and an interface it must refuse. The check repeats the refusals already
  // implied by the table above.
  const struct {
    CLSID clsid;
    Iface refused;
  } cases[] = {
      {CLSID_OVGeoLine3, IFACE(IDispatch)},      {CLSID_OVGeoSeg2, IFACE(IOVGeoCurve2)},
      {CLSID_OVGeoArc2, IFACE(IOVGeoCurve2)},    {CLSID_OVGeoSphere, IFACE(IOVGeoSurface3)},
      {CLSID_OVGeoTorus, IFACE(IOVGeoSurface3)}, {CLSID_OVGeoNurbsSurface, IFACE(IOVPersistObject)},
  };
  for (const auto& c : cases) {
    ComPtr<IUnknown> object = Create(c.clsid);
    ASSERT_TRUE(object);
    void* out = nullptr;
    EXPECT_EQ(object->QueryInterface(c.refused.iid, &out), E_NOINTERFACE) << c.refused.name;
  }
}

TEST_F(GeometryServer, ErrorInfoIsOfferedForTheListedInterfacesOnly) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    ComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(Create(c.clsid).As(support), S_OK);
    // Listed interfaces get S_OK. Other answered interfaces get S_FALSE, and interfaces the class
    // refuses are not asked at all.
    for (const Iface& i : c.errorInfo) EXPECT_EQ(support->InterfaceSupportsErrorInfo(i.iid), S_OK) << i.name;
    for (const Iface& i : c.answers) {
      if (!Contains(c.errorInfo, i.iid)) {
        EXPECT_EQ(support->InterfaceSupportsErrorInfo(i.iid), S_FALSE) << i.name;
      }
    }
    // IUnknown is never listed, so it must get S_FALSE from every class.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IUnknown), S_FALSE);
  }
}

TEST_F(GeometryServer, EachClassReportsItsOwnClassId) {
  for (const ClassCase& c : Classes()) {
    ComPtr<IPersist> persist;
    ASSERT_EQ(Create(c.clsid).As(persist), S_OK) << c.name;
    CLSID reported{};
    EXPECT_EQ(persist->GetClassID(&reported), S_OK) << c.name;
    // GetClassID must return the very identifier the object was created from.
    EXPECT_EQ(reported, c.clsid) << c.name;
  }
}

// A record starts with version 1 and the counter, but the 2D circle's holds no
// counter and five classes have no record at all. Checked on the frame only,
// so it holds whatever fields a class writes after it.
TEST_F(GeometryServer, RecordFrameFollowsTheClass) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    ComPtr<IUnknown> object = Create(c.clsid);
    ComPtr<IPersistStream> persist;
    ComPtr<IOVChangeCount> counter;
    ASSERT_EQ(object.As(persist), S_OK);
    ASSERT_EQ(object.As(counter), S_OK);
    // -5 makes the counter recognisable in the saved bytes and on reload.
    ASSERT_EQ(counter->SetChangeCount(-5), S_OK);
    auto stream = ComObject<MemoryStream>::Create();

    if (c.record == Record::None) {
      // A class without a record refuses both directions and writes nothing to the stream.
      EXPECT_EQ(persist->Save(stream.get(), FALSE), E_NOTIMPL);
      EXPECT_EQ(persist->Load(stream.get()), E_NOTIMPL);
      EXPECT_TRUE(stream->bytes().empty());
      continue;
    }
    ASSERT_EQ(persist->Save(stream.get(), FALSE), S_OK);
    const std::vector<BYTE>& bytes = stream->bytes();
    ASSERT_GE(bytes.size(), 4u);
    // The version, 1, as a little-endian 32-bit integer.
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 4), (std::vector<BYTE>{1, 0, 0, 0}));
    if (c.record == Record::WithCounter) {
      ASSERT_GE(bytes.size(), 8u);
      // The counter -5 as a little-endian 32-bit two's-complement value.
      EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 4, bytes.begin() + 8), (std::vector<BYTE>{0xfb, 0xff, 0xff, 0xff}));
    }

    // Loading into a fresh object takes the counter from the record when it
    // holds one and otherwise leaves the object's own.
    ComPtr<IUnknown> fresh = Create(c.clsid);
    ComPtr<IPersistStream> freshPersist;
    ComPtr<IOVChangeCount> freshCounter;
    ASSERT_EQ(fresh.As(freshPersist), S_OK);
    ASSERT_EQ(fresh.As(freshCounter), S_OK);
    // 7 differs from -5, so the reload shows whether the record overwrote the counter.
    ASSERT_EQ(freshCounter->SetChangeCount(7), S_OK);
    // Load must read from the start of the record Save just wrote.
    stream->Rewind();
    ASSERT_EQ(freshPersist->Load(stream.get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(freshCounter->GetChangeCount(&count), S_OK);
    // WithCounter classes take -5 from the record. WithoutCounter classes keep their own 7.
    EXPECT_EQ(count, c.record == Record::WithCounter ? -5 : 7);
  }
}

// Names a dual interface, how its members are invoked, and the function returning its dispatch
// description.
struct DualCase {
  const char* name;
  // Points at one of the Info specializations declared at the top of the file. It is called only
  // inside the test.
  const ov::DispInterfaceInfo& (*info)();
  IID iid;
  WORD kind;  // DISPATCH_PROPERTYGET: each name is a property (put and get)
  // In member identifier order, from 1.
  std::vector<std::string> members;
};

// One entry per specialization declared above, twelve in all.
const DualCase kDuals[] = {
    {"IOVDispGeoPoint3",
     &ov::DispatchTraits<IOVDispGeoPoint3>::Info,
     IID_IOVDispGeoPoint3,
     DISPATCH_METHOD,
     {"set_COORD", "get_COORD"}},
    {"IOVDispGeoPoint2",
     &ov::DispatchTraits<IOVDispGeoPoint2>::Info,
     IID_IOVDispGeoPoint2,
     DISPATCH_METHOD,
     {"set_COORD", "get_COORD"}},
    {"IOVDispGeoLine3",
     &ov::DispatchTraits<IOVDispGeoLine3>::Info,
     IID_IOVDispGeoLine3,
     DISPATCH_PROPERTYGET,
     {"XO", "YO", "ZO", "XD", "YD", "ZD", "Origin", "Direction"}},
    {"IOVDispGeoLine2",
     &ov::DispatchTraits<IOVDispGeoLine2>::Info,
     IID_IOVDispGeoLine2,
     DISPATCH_PROPERTYGET,
     {"XO", "YO", "XD", "YD", "Origin", "Direction"}},
    {"IOVDispGeoCircle3",
     &ov::DispatchTraits<IOVDispGeoCircle3>::Info,
     IID_IOVDispGeoCircle3,
     DISPATCH_PROPERTYGET,
     {"XC", "YC", "ZC", "XD", "YD", "ZD", "Radius", "Center", "Direction"}},
    {"IOVDispGeoCircle2",
     &ov::DispatchTraits<IOVDispGeoCircle2>::Info,
     IID_IOVDispGeoCircle2,
     DISPATCH_PROPERTYGET,
     {"XC", "YC", "Radius", "Center"}},
    {"IOVDispGeoPlane3",
     &ov::DispatchTraits<IOVDispGeoPlane3>::Info,
     IID_IOVDispGeoPlane3,
     DISPATCH_PROPERTYGET,
     {"DO", "Alpha", "Beta"}},
    {"IOVDispGeoCylinder3",
     &ov::DispatchTraits<IOVDispGeoCylinder3>::Info,
     IID_IOVDispGeoCylinder3,
     DISPATCH_PROPERTYGET,
     {"Alpha", "Beta", "Radius", "XO", "YO", "ZO", "DO"}},
    {"IOVDispGeoCone3",
     &ov::DispatchTraits<IOVDispGeoCone3>::Info,
     IID_IOVDispGeoCone3,
     DISPATCH_PROPERTYGET,
     {"DO", "Alpha", "Beta", "Radius", "HalfAngle"}},
    {"IOVDispGeoSphere",
     &ov::DispatchTraits<IOVDispGeoSphere>::Info,
     IID_IOVDispGeoSphere,
     DISPATCH_PROPERTYGET,
     {"Radius"}},
    {"IOVDispGeoTorus",
     &ov::DispatchTraits<IOVDispGeoTorus>::Info,
     IID_IOVDispGeoTorus,
     DISPATCH_PROPERTYGET,
     {"Alpha", "Beta", "MajorRadius", "MinorRadius"}},
    {"IOVDispGeoNurbs3",
     &ov::DispatchTraits<IOVDispGeoNurbs3>::Info,
     IID_IOVDispGeoNurbs3,
     DISPATCH_METHOD,
     {"SetBSplineDataD", "SetAsCircle", "Poles"}},
};

TEST(GeometryDispatchTables, AreSoundAndListEveryMember) {
  using Member = std::tuple<std::string, DISPID, WORD>;
  for (const DualCase& d : kDuals) {
    SCOPED_TRACE(d.name);
    const ov::DispInterfaceInfo& info = d.info();
    EXPECT_EQ(info.iid, d.iid);
    EXPECT_EQ(info.name, d.name);
    // An empty problem list means the description passed the platform's own consistency checks.
    EXPECT_EQ(ov::DispInterfaceProblems(info), std::vector<std::string>{});

    std::vector<Member> expected;
    // Identifiers run from 1 in list order. A method name gives one entry. A property name gives a
    // put entry and a get entry sharing the same identifier: IOVDispGeoLine3's eight names make
    // sixteen entries, "XO" appearing as (XO,1,PUT) and (XO,1,GET).
    for (std::size_t i = 0; i < d.members.size(); ++i) {
      DISPID id = static_cast<DISPID>(i + 1);
      if (d.kind == DISPATCH_METHOD) {
        expected.emplace_back(d.members[i], id, DISPATCH_METHOD);
      } else {
        expected.emplace_back(d.members[i], id, DISPATCH_PROPERTYPUT);
        expected.emplace_back(d.members[i], id, DISPATCH_PROPERTYGET);
      }
    }
    std::vector<Member> actual;
    for (const ov::DispMember& m : info.members) actual.emplace_back(m.name, m.id, m.kind);
    // Both lists are sorted so the order of info.members does not matter. Tuples compare by name,
    // then identifier, then kind.
    std::sort(expected.begin(), expected.end());
    std::sort(actual.begin(), actual.end());
    // Equality also catches extra or duplicated members in the description, not only missing ones.
    EXPECT_EQ(actual, expected);
  }
}

}  // namespace
