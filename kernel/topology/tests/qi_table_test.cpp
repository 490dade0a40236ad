// What each class of the server answers to QueryInterface, which pointer is
// its identity and which its entity object, what it offers error information
// for, and the dispatch descriptions of its dual interfaces. The interface
// lists are written from the published tables, not from the class code.
#include <gtest/gtest.h>

#include <vector>

#include "face.h"
#include "fake_geometry.h"
#include "half_edge.h"
#include "kernel/topology_interfaces.h"
#include "platform/dispatch.h"
#include "platform/stream.h"
#include "testing/help_string.h"
#include "testing/named_iid.h"
#include "topology_fixture.h"

namespace ov::topology::testing {
namespace {

using Iface = ::ov::testing::NamedIid;
// Each entry carries an iid and a name: the loops below query by the iid and print the name when a
// check fails.
#define IFACE(I) OV_NAMED_IID(I)

// One row per creatable class: the name goes into the failure trace, the clsid creates a fresh
// object, and the answers are the interfaces it must return S_OK for.
struct ClassCase {
  const char* name;
  CLSID clsid;
  std::vector<Iface> answers;  // the first is the identity
  // The one interface this class's ISupportErrorInfo must report as supported; IPersist, which
  // every row lists, must report S_FALSE instead.
  IID errorInfo;
};

// A function-local static, built on the first call and shared by every test below, so the returned
// reference stays valid for the whole run.
const std::vector<ClassCase>& Classes() {
  static const std::vector<ClassCase> classes = {
      {"OVEdge",
       CLSID_OVEdge,
       {IFACE(IOVEdge), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(DMEdgeTopology), IFACE(IOVAttributeHolder), IFACE(IOVPersistObject),
        IFACE(IPersist), IFACE(DMCurve3Eval)},
       IID_IOVEdge},
      {"OVHEdge",
       CLSID_OVHEdge,
       {IFACE(IOVHEdge), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(IOVAttributeHolder), IFACE(IPersist), IFACE(IOVPersistObject),
        IFACE(DMCoedgeTopology), IFACE(DMCurve2Eval)},
       IID_IOVHEdge},
      {"OVLoop",
       CLSID_OVLoop,
       {IFACE(IOVLoop), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(DMLoopTopology), IFACE(IOVAttributeHolder), IFACE(IPersist),
        IFACE(IOVPersistObject)},
       IID_IOVLoop},
      {"OVFace",
       CLSID_OVFace,
       {IFACE(IOVFace), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(IOVAttributeHolder), IFACE(IPersist), IFACE(IOVPersistObject),
        IFACE(DMFaceTopology), IFACE(DMSurfaceEval)},
       IID_IOVFace},
      {"OVShell",
       CLSID_OVShell,
       {IFACE(IOVShell), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(IOVAttributeHolder), IFACE(IPersist), IFACE(IOVPersistObject),
        IFACE(DMShellTopology)},
       IID_IOVShell},
      {"OVSolid",
       CLSID_OVSolid,
       {IFACE(IOVSolid), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(IOVAttributeHolder), IFACE(IPersist), IFACE(IOVPersistObject), IFACE(IOVVrml),
        IFACE(DMSolidTopology), IFACE(DMSolidContainer)},
       IID_IOVSolid},
      {"OVVertex",
       CLSID_OVVertex,
       {IFACE(IOVVertex), IFACE(IDispatch), IFACE(ISupportErrorInfo), IFACE(DMRenderable), IFACE(DMBoundingBox),
        IFACE(DMMonikerSource), IFACE(DMVertexTopology), IFACE(IOVAttributeHolder), IFACE(IPersist),
        IFACE(IOVPersistObject)},
       IID_IOVVertex},
      {"OVToleranceAttr",
       CLSID_OVToleranceAttr,
       {IFACE(IOVPersistObject), IFACE(ISupportErrorInfo), IFACE(IOVToleranceAttr), IFACE(IPersist), IFACE(IDispatch)},
       IID_IOVToleranceAttr},
  };
  return classes;
}

// Asked of every class; each answers only those in its own list.
const Iface kEveryInterface[] = {
    IFACE(IOVEdge),          IFACE(IOVHEdge),        IFACE(IOVLoop),          IFACE(IOVFace),
    IFACE(IOVShell),         IFACE(IOVSolid),        IFACE(IOVVertex),        IFACE(IOVToleranceAttr),
    IFACE(IOVVrml),          IFACE(DMEdgeTopology),  IFACE(DMCoedgeTopology), IFACE(DMLoopTopology),
    IFACE(DMFaceTopology),   IFACE(DMShellTopology), IFACE(DMSolidTopology),  IFACE(DMSolidContainer),
    IFACE(DMVertexTopology), IFACE(DMCurve3Eval),    IFACE(DMCurve2Eval),     IFACE(DMSurfaceEval),
    IFACE(DMRenderable),     IFACE(DMBoundingBox),   IFACE(DMMonikerSource),  IFACE(IOVAttributeHolder),
    IFACE(IPersistStream),   IFACE(IEnumUnknown),    IFACE(DMLine3Data),
};

using QiTableTest = TopologyTest;

TEST_F(QiTableTest, EachClassAnswersItsPublishedInterfacesAndNoOthers) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    auto object = MakeUnknown(c.clsid);
    ComPtr<IUnknown> first;
    // The first listed interface must come back as the very pointer MakeUnknown returned, so the
    // identity pointer and that interface are one object.
    ASSERT_EQ(object->QueryInterface(c.answers.front().iid, first.PutVoid()), S_OK);
    EXPECT_EQ(static_cast<IUnknown*>(first.get()), object.get()) << "the first interface is the identity";
    // Every listed interface must be answered; only the HRESULT is checked, and the pointer is
    // released at the end of each pass.
    for (const Iface& i : c.answers) {
      ComPtr<IUnknown> answer;
      EXPECT_EQ(object->QueryInterface(i.iid, answer.PutVoid()), S_OK) << i.name;
    }
    ::ov::testing::ExpectAnswersOnly(object.get(), c.answers, kEveryInterface);
    ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(object.As(errorInfo), S_OK);
    // Error information is claimed for the class's main interface but not for IPersist, which
    // every class answers without offering it.
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(c.errorInfo), S_OK);
    EXPECT_EQ(errorInfo->InterfaceSupportsErrorInfo(IID_IPersist), S_FALSE);
  }
}

// The pointer an entity answers for ISupportErrorInfo is the entity object,
// the one its lists hold; another class's object answers it too, but is no entity.
TEST_F(QiTableTest, AnEntitysErrorInfoPointerIsItsEntityObject) {
  for (const ClassCase& c : Classes()) {
    SCOPED_TRACE(c.name);
    auto object = MakeUnknown(c.clsid);
    ComPtr<ISupportErrorInfo> errorInfo;
    ComPtr<IOVTopologyEntity> entity;
    ASSERT_EQ(object.As(errorInfo), S_OK);
    // OVToleranceAttr is the only class in the table expected to refuse IOVTopologyEntity; any
    // other non-entity class added to the table needs this condition extended.
    const bool isEntity = c.clsid != CLSID_OVToleranceAttr;
    EXPECT_EQ(SUCCEEDED(object.As(entity)), isEntity);
    if (isEntity) {
      // Both interfaces must come from one object, so the pointer for ISupportErrorInfo can stand
      // for the entity in its lists.
      EXPECT_EQ(static_cast<ISupportErrorInfo*>(entity.get()), errorInfo.get());
    }
  }
}

// The moniker source of every entity, and the drawing and box of the
// half-edges, edges and vertices, are made on request: each answers
// QueryInterface as its entity and keeps it alive.
TEST_F(QiTableTest, InterfacesMadeOnRequestAnswerAsTheirEntityAndHoldIt) {
  // The three interfaces built on demand; the tolerance attribute lists none of them, so it is
  // skipped below.
  const IID* const made[] = {&IID_DMMonikerSource, &IID_DMRenderable, &IID_DMBoundingBox};
  for (const ClassCase& c : Classes()) {
    if (c.clsid == CLSID_OVToleranceAttr) continue;
    for (const IID* iid : made) {
      SCOPED_TRACE(c.name);
      // A fresh object for each interface, because the previous one went away when its answer left
      // scope.
      auto object = MakeUnknown(c.clsid);
      // Kept only to compare addresses; it is never dereferenced after the Reset below.
      IUnknown* const identity = object.get();
      ComPtr<IUnknown> answer;
      ASSERT_EQ(object->QueryInterface(*iid, answer.PutVoid()), S_OK);
      // From here only the made interface keeps the entity alive; if it did not hold a reference,
      // the QueryInterface calls below would reach a released object.
      object.Reset();  // the answer holds the entity now
      ComPtr<IUnknown> back;
      ASSERT_EQ(answer->QueryInterface(IID_IUnknown, back.PutVoid()), S_OK);
      EXPECT_EQ(back.get(), identity);
      ComPtr<IUnknown> building;
      // Through the made interface, the class's main interface is also reachable, not just the
      // made interface itself.
      EXPECT_EQ(answer->QueryInterface(c.answers.front().iid, building.PutVoid()), S_OK);
      ComPtr<IUnknown> other;
      // IEnumUnknown is in no class's list, so the made interface must refuse what its entity
      // refuses.
      EXPECT_EQ(answer->QueryInterface(IID_IEnumUnknown, other.PutVoid()), E_NOINTERFACE);
    }
  }
}

TEST_F(QiTableTest, MonikerSourceIsNotImplemented) {
  for (const ClassCase& c : Classes()) {
    if (c.clsid == CLSID_OVToleranceAttr) continue;
    SCOPED_TRACE(c.name);
    auto moniker = As<DMMonikerSource>(MakeUnknown(c.clsid));
    // Both calls fail with E_NOTIMPL for every entity class, even with zero and null arguments.
    EXPECT_EQ(moniker->EnumMonikers(0, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(moniker->Reserved2(nullptr, nullptr, nullptr), E_NOTIMPL);
  }
}

// A vertex's box, asked of the box it handed out after the caller let go of
// the vertex itself, is still its point.
TEST_F(QiTableTest, ABoxMadeOnRequestAnswersForItsVertex) {
  auto vertex = MakeUnknown(CLSID_OVVertex);
  const auto point = ComObject<FakePoint>::Create(1.5, -2.0, 4.25);
  ASSERT_EQ(As<IOVVertex>(vertex)->SetGeometry(point.get()), S_OK);
  auto boxed = As<DMBoundingBox>(vertex);
  // The vertex is released here, so the box interface below must keep it alive on its own.
  vertex.Reset();
  double box[6] = {};
  ASSERT_EQ(boxed->GetBox(0, box), S_OK);
  // A point's box has no extent: the six numbers give the point's coordinates twice, its minimum
  // and maximum being the same.
  const double expected[6] = {1.5, -2.0, 4.25, 1.5, -2.0, 4.25};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(box[i], expected[i]) << i;
  ComPtr<DMRenderable> drawn;
  // The box interface also leads to the vertex's drawing interface, another one made on request.
  ASSERT_EQ(boxed->QueryInterface(IID_DMRenderable, drawn.PutVoid()), S_OK);
  EXPECT_EQ(drawn->Render(0, nullptr), E_POINTER) << "a vertex draws nothing, but needs a renderer";
}

TEST_F(QiTableTest, DispatchDescriptionsAreSound) {
  const DispInterfaceInfo* infos[] = {
      &DispatchTraits<IOVEdge>::Info(),   &DispatchTraits<IOVHEdge>::Info(),         &DispatchTraits<IOVLoop>::Info(),
      &DispatchTraits<IOVFace>::Info(),   &DispatchTraits<IOVShell>::Info(),         &DispatchTraits<IOVSolid>::Info(),
      &DispatchTraits<IOVVertex>::Info(), &DispatchTraits<IOVToleranceAttr>::Info(), &DispatchTraits<IOVVrml>::Info(),
  };
  for (const DispInterfaceInfo* info : infos) {
    SCOPED_TRACE(info->name);
    EXPECT_TRUE(DispInterfaceProblems(*info).empty());
    // Members are numbered from 1 in order; a property's get and put share one.
    DISPID expected = 0;
    for (std::size_t i = 0; i < info->members.size(); ++i) {
      // Example: Tolerance get, Tolerance put and MaximalError get are expected to carry ids 1, 1
      // and 2. A get and put only share an id when they sit next to each other in the list.
      if (i == 0 || info->members[i].name != info->members[i - 1].name) ++expected;
      EXPECT_EQ(info->members[i].id, expected) << info->members[i].name;
    }
  }
}

// What a type library browser shows for the described interfaces.
TEST_F(QiTableTest, DualInterfacesCarryTheirHelpStrings) {
  struct Case {
    CLSID clsid;
    MEMBERID id;
    const char* doc;
  };
  // MEMBERID_NIL asks for the help string of the interface itself rather than one of its members.
  const Case cases[] = {
      {CLSID_OVSolid, MEMBERID_NIL, "IOVSolid Interface"},
      {CLSID_OVToleranceAttr, MEMBERID_NIL, "IOVToleranceAttr Interface"},
      {CLSID_OVToleranceAttr, dispid::IOVToleranceAttr::Tolerance, "Tolerance used."},
      {CLSID_OVToleranceAttr, dispid::IOVToleranceAttr::MaximalError, "Maximal Error observed on this entity."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ov::testing::HelpString(As<IDispatch>(MakeUnknown(c.clsid)).get(), c.id), c.doc);
  }
}

// Calls a dispatch member by name, the way a script client would: it looks up the DISPID, then
// invokes with the given flags.
HRESULT Invoke(IDispatch* object, const char* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
  std::u16string wide = Utf8ToUtf16(name);
  LPOLESTR names[] = {wide.data()};
  DISPID id = 0;
  // A failed name lookup, such as for an unknown name, is returned as it is, and Invoke is not
  // called.
  if (HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id); FAILED(hr)) return hr;
  // IDispatch takes arguments last to first, so the list written in call order is reversed; args
  // is a copy, so the caller's vector is left as it was.
  std::reverse(args.begin(), args.end());
  DISPID put = DISPID_PROPERTYPUT;
  // A property put must mark its single argument with DISPID_PROPERTYPUT as the one named
  // argument; methods and gets pass no named arguments.
  DISPPARAMS params{args.data(), flags == DISPATCH_PROPERTYPUT ? &put : nullptr, static_cast<UINT>(args.size()),
                    flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
  return object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
}

// A VT_R8 VARIANT holds no resources, so the callers never clear it.
VARIANT Number(double value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = value;
  return v;
}

TEST_F(QiTableTest, DualInterfacesWorkThroughIDispatch) {
  auto h = Make<IDispatch>(CLSID_OVHEdge);
  VARIANT sense = Number(-1);
  EXPECT_EQ(Invoke(h.get(), "SetSense", DISPATCH_METHOD, {sense}, nullptr), S_OK);
  // Written in lower case, and expected to resolve anyway because IDispatch name lookup ignores
  // case. ParamMax below takes the second number, 3.
  EXPECT_EQ(Invoke(h.get(), "setparamextents", DISPATCH_METHOD, {Number(2), Number(3)}, nullptr), S_OK);
  // Internal reaches the implementing object so the stored values can be read directly, not back
  // through the dispatch interface.
  const HalfEdge* half = Internal<HalfEdge>(static_cast<IUnknown*>(h.get()));
  EXPECT_EQ(half->Sense(), -1);
  EXPECT_EQ(half->ParamMax(), 3);

  // A face's corners come as arrays of two numbers.
  auto face = Make<IDispatch>(CLSID_OVFace);
  // Builds a one-dimensional SAFEARRAY of two doubles with lower bound 0, which is the form the
  // face expects for a corner.
  auto corner = [](double u, double v) {
    VARIANT array;
    VariantInit(&array);
    array.vt = VT_ARRAY | VT_R8;
    array.parray = SafeArrayCreateVector(VT_R8, 0, 2);
    double values[2] = {u, v};
    for (LONG i = 0; i < 2; ++i) SafeArrayPutElement(array.parray, &i, &values[i]);
    return array;
  };
  // Corners (4, 1) and (2, 3), deliberately not given minimum first.
  VARIANT a = corner(4, 1), b = corner(2, 3);
  EXPECT_EQ(Invoke(face.get(), "SetParamExtents", DISPATCH_METHOD, {a, b}, nullptr), S_OK);
  // A plain number where a corner array belongs is refused with DISP_E_TYPEMISMATCH.
  EXPECT_EQ(Invoke(face.get(), "SetParamExtents", DISPATCH_METHOD, {Number(1), b}, nullptr), DISP_E_TYPEMISMATCH);
  // Cleared only after both calls, because the VARIANTs copied into the argument vectors share
  // these arrays.
  VariantClear(&a);
  VariantClear(&b);
  // The box takes the per-axis minimum and maximum of the two corners: from (4, 1) and (2, 3) it
  // runs from (2, 1) to (4, 3), so Min().x is 2 and Max().y is 3.
  const GeoBox2& box = Internal<Face>(static_cast<IUnknown*>(face.get()))->ParamBox();
  EXPECT_EQ(box.Min().x, 2);
  EXPECT_EQ(box.Max().y, 3);

  auto tolerance = Make<IDispatch>(CLSID_OVToleranceAttr);
  // The property put passes its one value as the named DISPID_PROPERTYPUT argument.
  EXPECT_EQ(Invoke(tolerance.get(), "Tolerance", DISPATCH_PROPERTYPUT, {Number(0.5)}, nullptr), S_OK);
  VARIANT got;
  VariantInit(&got);
  // The get passes no arguments and must return the stored 0.5 as a VT_R8.
  EXPECT_EQ(Invoke(tolerance.get(), "Tolerance", DISPATCH_PROPERTYGET, {}, &got), S_OK);
  EXPECT_EQ(got.vt, VT_R8);
  EXPECT_EQ(got.dblVal, 0.5);
}

}  // namespace
}  // namespace ov::topology::testing
