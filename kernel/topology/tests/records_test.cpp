// The entity records as the persistence service sees them, value by value,
// through a recording IOVPersist: their layout, what loading restores, and
// what it refuses.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "edge.h"
#include "face.h"
#include "fake_persist.h"
#include "half_edge.h"
#include "loop.h"
#include "topology_fixture.h"
#include "vertex.h"

namespace ov::topology::testing {
namespace {

// Fixture helpers that reach an entity's persistence interface, save it into a fresh recording
// persist and reduce the record to value kinds or to a comparable text summary.
class RecordsTest : public TopologyTest {
 protected:
  // Asks the entity for IOVPersistObject; every test here goes through this query.
  static ComPtr<IOVPersistObject> Record(const ComPtr<IUnknown>& entity) { return As<IOVPersistObject>(entity); }
  // Turns any interface pointer into IUnknown so that one overload does the query for every entity
  // type.
  template <class I>
  static ComPtr<IOVPersistObject> Record(const ComPtr<I>& entity) {
    return Record(ComPtr<IUnknown>(entity.get()));
  }

  // Each call saves into a new FakePersist, so records never mix. The check is EXPECT rather than
  // ASSERT, so a failed save still hands back whatever the persist received.
  static ComPtr<ComObject<FakePersist>> Saved(const ComPtr<IOVPersistObject>& record) {
    auto persist = ComObject<FakePersist>::Create();
    EXPECT_EQ(record->Save(persist.get()), S_OK);
    return persist;
  }

  // The kind of each stored value in order; the layout test compares this with its expected rows.
  static std::vector<VARTYPE> Types(const FakePersist& persist) {
    std::vector<VARTYPE> types;
    for (const Value& v : persist.values) types.push_back(v.vt());
    return types;
  }

  // What an entity's record says of it, value by value: objects by identity.
  static std::vector<std::string> Summary(IUnknown* entity) {
    // Two summaries of one entity compare two full saves of it, so any field or attribute a load
    // changed shows up as a difference.
    std::vector<std::string> summary;
    const auto persist = Saved(Record(ComPtr<IUnknown>(entity)));
    for (const Value& v : persist->values) {
      std::ostringstream text;
      // Each line is the numeric VARTYPE, a colon, then the payload: an object by identity, an
      // integer or real by value, or each list item's identity followed by a comma. For example, a
      // sense of -1 reads "3:-1".
      text << v.vt() << ':';
      if (v.vt() == VT_UNKNOWN) text << Identity(v.get().punkVal);
      if (v.vt() == VT_I4) text << v.get().lVal;
      if (v.vt() == VT_R8) text << v.get().dblVal;
      for (IUnknown* item : v.ObjectList()) text << Identity(item) << ',';
      summary.push_back(text.str());
    }
    return summary;
  }
};

// Shorthand for one object reference.
constexpr VARTYPE R = VT_UNKNOWN;
// Shorthand for a list of objects; in every row the last L is the attribute list.
constexpr VARTYPE L = VT_ARRAY | VT_UNKNOWN;

// Checks every entity class: GetClassID names the class, Save writes schema 2 with values in the
// listed kinds and order, and a null persist makes both Save and Load return E_POINTER.
TEST_F(RecordsTest, EveryEntityWritesSchemaTwoThenItsFieldsThenItsAttributes) {
  const struct {
    const char* name;
    CLSID clsid;
    std::vector<VARTYPE> types;
  } cases[] = {
      {"edge", CLSID_OVEdge, {R, R, R, R, VT_R8, VT_R8, L}},
      {"half-edge", CLSID_OVHEdge, {R, R, R, R, R, VT_I4, VT_R8, VT_R8, R, L}},
      {"loop", CLSID_OVLoop, {R, R, L}},
      {"face", CLSID_OVFace, {R, L, R, VT_I4, VT_R8, VT_R8, VT_R8, VT_R8, L}},
      {"shell", CLSID_OVShell, {R, L, L}},
      {"solid", CLSID_OVSolid, {L, L}},
      {"vertex", CLSID_OVVertex, {R, R, L}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A freshly made entity with no links or geometry, so only the layout is under test.
    auto record = Record(MakeUnknown(c.clsid));
    CLSID id{};
    EXPECT_EQ(record->GetClassID(&id), S_OK);
    EXPECT_EQ(id, c.clsid);
    auto persist = Saved(record);
    EXPECT_EQ(persist->schema, 2);
    EXPECT_EQ(Types(*persist.get()), c.types);
    EXPECT_EQ(record->Save(nullptr), E_POINTER);
    EXPECT_EQ(record->Load(nullptr), E_POINTER);
  }
}

// Shows the order of a half-edge record: owner loop, mate, edge, the two ring neighbours, sense,
// two reals and the 2D curve.
TEST_F(RecordsTest, AHalfEdgeRecordNamesItsLinksInOrder) {
  Cube cube = BuildCube(FakeGeometry());
  // With four half-edges a face, 5 is 1 × 4 + 1, so its ring neighbours are half-edges 4 and 6.
  const int h = 5;  // face 1, ring position 1
  auto persist = Saved(Record(cube.halfEdges[h]));
  const auto& v = persist->values;
  EXPECT_EQ(Identity(v[0].get().punkVal), Identity(cube.loops[1]));
  // The mate is reached through the half-edge itself because the cube's arrays do not index mates.
  EXPECT_EQ(Identity(v[1].get().punkVal), Identity(Internal<HalfEdge>(cube.halfEdges[h])->Mate()->Self()));
  EXPECT_EQ(Identity(v[2].get().punkVal), Identity(cube.edges[cube.edgeOf[h]]));
  EXPECT_EQ(Identity(v[3].get().punkVal), Identity(cube.halfEdges[4]));
  EXPECT_EQ(Identity(v[4].get().punkVal), Identity(cube.halfEdges[6]));
  EXPECT_EQ(v[5].get().lVal, cube.sense[h]);
  EXPECT_EQ(v[6].get().dblVal, 5.0);
  EXPECT_EQ(v[7].get().dblVal, 6.0);
  EXPECT_NE(v[8].get().punkVal, nullptr) << "its 2D curve";
}

// An edge with no curve stores null at index 3. Loading that record into an edge that has a curve
// clears the curve and takes the saved range of 0.25 to 0.75.
TEST_F(RecordsTest, AnEdgeWithoutCurveSavesANullCurveAndLoadsItsRange) {
  auto edge = Make<IOVEdge>(CLSID_OVEdge);
  double t0 = 0.25, t1 = 0.75;
  ASSERT_EQ(edge->SetParamExtents(&t0, &t1), S_OK);
  auto persist = Saved(Record(edge));
  EXPECT_EQ(persist->values[3].get().punkVal, nullptr);

  auto loaded = Make<IOVEdge>(CLSID_OVEdge);
  // The target first gets a curve, so a null in the record must remove one rather than merely
  // leave it unset.
  auto curve = ComObject<FakeCurve3>::Create();
  ComPtr<DMCurve3Eval> eval = Query<DMCurve3Eval>(curve);
  ASSERT_TRUE(eval);
  ASSERT_EQ(loaded->SetGeometry(eval.get()), S_OK);
  ASSERT_EQ(Record(loaded)->Load(persist.get()), S_OK);
  const Edge* e = Internal<Edge>(loaded);
  EXPECT_FALSE(e->HasCurve());
  EXPECT_EQ(e->Curve(), nullptr);
  EXPECT_EQ(e->ParamMin(), 0.25);
  EXPECT_EQ(e->ParamMax(), 0.75);
}

// Under schema 1 a vertex record ends after two values. The load must stop there, leave the third
// value unread and end with no attributes, even though the vertex had one before.
TEST_F(RecordsTest, ASchemaOneRecordHasNoAttributesAndNothingIsReadAfterIt) {
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  auto point = ComObject<FakePoint>::Create(1, 2, 3);
  // Adding an attribute first lets the test show that the schema-1 load empties the list.
  ASSERT_EQ(As<IOVAttributeHolder>(ComPtr<IUnknown>(vertex.get()))->AddAttribute(point->Identity()), S_OK);
  auto persist = ComObject<FakePersist>::Create();
  persist->schema = 1;
  // The third value looks like a schema-2 attribute list; the read count of 2 shows it is never
  // reached.
  persist->values = {Value::Object(nullptr), Value::Object(point->Identity()), Value::Objects({point->Identity()})};
  ASSERT_EQ(Record(vertex)->Load(persist.get()), S_OK);
  EXPECT_EQ(persist->reads(), 2u);
  EXPECT_TRUE(Internal<Vertex>(vertex)->Attributes().empty());
  // Value 1 became the vertex's point.
  EXPECT_EQ(Internal<Vertex>(vertex)->Point(), static_cast<IOVDMPoint*>(point.get()));
}

// An empty parameter box is saved with its minimum corner at HUGE_EXTENT and its maximum at
// -HUGE_EXTENT, so the minimum is above the maximum, and loading it gives back an empty box.
TEST_F(RecordsTest, AnEmptyParameterBoxRoundTripsAsHugeExtents) {
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto persist = Saved(Record(face));
  const auto& v = persist->values;
  EXPECT_EQ(v[4].get().dblVal, HUGE_EXTENT);
  EXPECT_EQ(v[5].get().dblVal, HUGE_EXTENT);
  EXPECT_EQ(v[6].get().dblVal, -HUGE_EXTENT);
  EXPECT_EQ(v[7].get().dblVal, -HUGE_EXTENT);

  auto loaded = Make<IOVFace>(CLSID_OVFace);
  // The target starts with the unit box, so an empty box after the load shows the record overwrote
  // it.
  double a[2] = {0, 0}, b[2] = {1, 1};
  ASSERT_EQ(loaded->SetParamExtents(a, b), S_OK);
  ASSERT_EQ(Record(loaded)->Load(persist.get()), S_OK);
  EXPECT_TRUE(Internal<Face>(loaded)->ParamBox().IsEmpty());
  EXPECT_EQ(Internal<Face>(loaded)->ParamBox().Max().y, -HUGE_EXTENT);
}

// Each case edits one value of a saved record; the load fails with the
// expected code and leaves the half-edge as it was, values read before the bad
// one included.
TEST_F(RecordsTest, ValuesOfTheWrongKindFailTheLoad) {
  // The vertex serves as an entity of the wrong type, and stranger as an object that is no entity
  // at all.
  auto vertex = Make<IOVVertex>(CLSID_OVVertex);
  auto stranger = ComObject<FakePoint>::Create(0, 0, 0);
  const struct {
    const char* name;
    std::size_t index;
    Value value;
    HRESULT expected;
  } cases[] = {
      {"an integer for the sense given as a real", 5, Value::Real(1.0), E_FAIL},
      {"a real given as an integer", 6, Value::Integer(1), E_FAIL},
      {"a vertex where the mate goes", 1, Value::Object(static_cast<IOVVertex*>(vertex.get())), E_FAIL},
      {"an object of no entity where the edge goes", 2, Value::Object(stranger->Identity()), E_NOINTERFACE},
      {"a single object where the attribute list goes", 9, Value::Object(nullptr), E_FAIL},
      {"a null item in the attribute list", 9, Value::Objects({nullptr}), E_POINTER},
      {"a number where the 2D curve goes", 8, Value::Integer(3), E_FAIL},
  };
  // Indices follow the half-edge layout: 1 mate, 2 edge, 5 sense, 6 and 7 reals, 8 the 2D curve, 9
  // the attribute list.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto source = Make<IOVHEdge>(CLSID_OVHEdge);
    // The saved sense of -1 differs from a fresh half-edge's 1, so any partial load would show on
    // the target.
    ASSERT_EQ(source->SetSense(-1), S_OK);
    auto persist = Saved(Record(source));
    // Only this one value is changed; every other value is a valid save.
    persist->values[c.index] = c.value;
    auto target = Make<IOVHEdge>(CLSID_OVHEdge);
    const auto before = Summary(target.get());
    EXPECT_EQ(Record(target)->Load(persist.get()), c.expected);
    EXPECT_EQ(Summary(target.get()), before);
    // The sense at index 5 comes before the bad values at 6, 8 and 9. It staying 1 shows the load
    // applies nothing until every value has passed.
    EXPECT_EQ(Internal<HalfEdge>(target)->Sense(), 1) << "not even the values before the bad one";
  }
}

// Stands for an object of the part server that holds a model: it answers the
// one interface it is made with (a document's, an instance's or a mate's).
class FakeModelHolder : public DMBoundingBox {
 public:
  // Its table lists only DMBoundingBox; requests for other interfaces go to
  // QueryInterfaceBeyondTable.
  OV_INTERFACE_TABLE(FakeModelHolder, OV_INTERFACE(DMBoundingBox))
  explicit FakeModelHolder(const IID& iid) : iid_(iid) {}
  // Never called by the tests; it only completes the interface.
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double*) override { return E_NOTIMPL; }
  // Answers only the IID given at construction. It hands out its DMBoundingBox pointer and adds a
  // reference, as QueryInterface requires on success.
  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
    if (riid != iid_) return E_NOINTERFACE;
    *ppv = static_cast<DMBoundingBox*>(this);
    AddRef();
    return S_OK;
  }

 private:
  IID iid_;
};

// A record whose geometry is an entity, or whose attributes hold one, could
// make the entity forward evaluation to itself without end, or hold itself
// through a counted cycle that nothing releases; so could a model among its
// attributes, whose solid may hold the entity. Each is refused; the target
// keeps the children, geometry and attributes it had, and nothing leaks.
TEST_F(RecordsTest, EntitiesAsGeometryOrAttributesAreRefused) {
  auto point = ComObject<FakePoint>::Create(1, 2, 3);
  auto face = Make<IOVFace>(CLSID_OVFace);  // another face, with a surface
  ASSERT_EQ(face->SetGeometry(Query<DMSurfaceEval>(ComObject<FakeSurface>::Create()).get()), S_OK);
  auto edge = Make<IOVEdge>(CLSID_OVEdge);  // another edge, with a line
  ASSERT_EQ(edge->SetGeometry(Query<DMCurve3Eval>(ComObject<FakeCurve3>::Create()).get()), S_OK);
  // A separate identity taken from the edge through IID_DMLine3Data, used to test an entity
  // reached through a tear-off.
  ComPtr<IUnknown> lineTearOff;
  ASSERT_EQ(edge->QueryInterface(IID_DMLine3Data, lineTearOff.PutVoid()), S_OK);
  // Models whose solid could hold the entity that names them.
  const auto model = [](const IID& iid) { return ComPtr<IUnknown>(ComObject<FakeModelHolder>::Create(iid).get()); };
  // Three holders, each answering exactly one of the model interfaces.
  const ComPtr<IUnknown> document = model(IID_IOVParts), instance = model(IID_IOVInstance),
                         mate = model(IID_IOVAssemblyMate);

  // Gives the target a child, geometry or owner and an attribute, so that
  // anything the failed load set would show.
  const auto dress = [&](IUnknown* target, ComPtr<IUnknown>& owner) {
    // Every target gets the point as an attribute. A face also gets a loop and a surface, an edge
    // a curve, a half-edge a 2D curve, and a loop an owner face; a vertex gets only the attribute.
    ASSERT_EQ(As<IOVAttributeHolder>(ComPtr<IUnknown>(target))->AddAttribute(point->Identity()), S_OK);
    if (auto f = As<IOVFace>(ComPtr<IUnknown>(target))) {
      ASSERT_EQ(f->AddSubTopo(Make<IOVLoop>(CLSID_OVLoop).get()), S_OK);
      ASSERT_EQ(f->SetGeometry(Query<DMSurfaceEval>(ComObject<FakeSurface>::Create()).get()), S_OK);
    } else if (auto e = As<IOVEdge>(ComPtr<IUnknown>(target))) {
      ASSERT_EQ(e->SetGeometry(Query<DMCurve3Eval>(ComObject<FakeCurve3>::Create()).get()), S_OK);
    } else if (auto h = As<IOVHEdge>(ComPtr<IUnknown>(target))) {
      ASSERT_EQ(h->SetGeometry(Query<DMCurve2Eval>(ComObject<FakeCurve2>::Create()).get()), S_OK);
    } else if (auto l = As<IOVLoop>(ComPtr<IUnknown>(target))) {
      // The owner face is handed out through owner, which keeps it alive after the lambda returns
      // and lets a case name it.
      auto ownerFace = Make<IOVFace>(CLSID_OVFace);
      ASSERT_EQ(ownerFace->AddSubTopo(l.get()), S_OK);
      owner = ComPtr<IUnknown>(ownerFace.get());
    }
  };
  using Pick = std::function<Value(IUnknown* target, IUnknown* owner)>;
  // Each case gives a class, an index into a fresh save of that class, and a function. The
  // function builds the bad value at run time from the target and its owner, because both are made
  // anew for each case.
  const struct {
    const char* name;
    CLSID clsid;
    std::size_t index;
    Pick value;
  } cases[] = {
      {"a face as its own surface", CLSID_OVFace, 2, [](IUnknown* t, IUnknown*) { return Value::Object(t); }},
      {"another face as a face's surface", CLSID_OVFace, 2,
       [&](IUnknown*, IUnknown*) { return Value::Object(face.get()); }},
      {"an edge as its own curve", CLSID_OVEdge, 3, [](IUnknown* t, IUnknown*) { return Value::Object(t); }},
      {"another edge's line tear-off as a curve", CLSID_OVEdge, 3,
       [&](IUnknown*, IUnknown*) { return Value::Object(lineTearOff.get()); }},
      {"a half-edge as its own 2D curve", CLSID_OVHEdge, 8, [](IUnknown* t, IUnknown*) { return Value::Object(t); }},
      {"a face among its own attributes", CLSID_OVFace, 8,
       [&](IUnknown* t, IUnknown*) { return Value::Objects({point->Identity(), t}); }},
      {"a vertex among its own attributes", CLSID_OVVertex, 2,
       [](IUnknown* t, IUnknown*) { return Value::Objects({t}); }},
      {"a loop's owner face among the loop's attributes", CLSID_OVLoop, 2,
       [](IUnknown*, IUnknown* owner) { return Value::Objects({owner}); }},
      {"an unrelated edge among a half-edge's attributes", CLSID_OVHEdge, 9,
       [&](IUnknown*, IUnknown*) { return Value::Objects({edge.get()}); }},
      {"a document among a face's attributes", CLSID_OVFace, 8,
       [&](IUnknown*, IUnknown*) { return Value::Objects({document.get()}); }},
      {"an instance among a loop's attributes", CLSID_OVLoop, 2,
       [&](IUnknown*, IUnknown*) { return Value::Objects({instance.get()}); }},
      {"a mate among a vertex's attributes", CLSID_OVVertex, 2,
       [&](IUnknown*, IUnknown*) { return Value::Objects({mate.get()}); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new target for each case, so a refused load in one case cannot affect the next.
    ComPtr<IUnknown> target = MakeUnknown(c.clsid);
    ComPtr<IUnknown> owner;
    dress(target.get(), owner);
    const auto before = Summary(target.get());
    // The record comes from a separate fresh entity of the same class, so the planted value is its
    // only link to the target.
    auto persist = Saved(Record(MakeUnknown(c.clsid)));
    persist->values[c.index] = c.value(target.get(), owner.get());
    // Every kind of self-reference or model holder is refused with E_FAIL, whatever the slot.
    EXPECT_EQ(Record(target)->Load(persist.get()), E_FAIL);
    EXPECT_EQ(Summary(target.get()), before);
  }
}

// Makes the persist fail after a growing number of calls. The save must return that failure's code
// and store no value past it.
TEST_F(RecordsTest, AFailingPersistCallEndsTheSaveWithItsCode) {
  Cube cube = BuildCube(FakeGeometry());
  // Face records hold nine values, so counts 0 to 8 put the failure at each early step of the
  // save.
  for (int calls = 0; calls < 9; ++calls) {
    SCOPED_TRACE(calls);
    auto persist = ComObject<FakePersist>::Create();
    persist->FailAfterCalls(calls, E_ACCESSDENIED);
    EXPECT_EQ(Record(cube.faces[2])->Save(persist.get()), E_ACCESSDENIED);
    // One successful call stores no value, so calls = 3 leaves two values. The zero case is
    // written separately because calls - 1u would wrap around when calls is 0.
    EXPECT_EQ(persist->values.size(), calls == 0 ? 0u : calls - 1u);
  }
}

// The service only loads fresh objects, but a client may load into a built
// one: the old children go, and no longer name it as their owner.
TEST_F(RecordsTest, LoadingIntoAFaceWithLoopsLetsTheOldLoopsGo) {
  // The test holds kept, so only the face's reference to it is dropped by the load.
  auto face = Make<IOVFace>(CLSID_OVFace);
  auto kept = Make<IOVLoop>(CLSID_OVLoop);
  ASSERT_EQ(face->AddSubTopo(kept.get()), S_OK);
  {
    // Once this scope ends, the face is the only holder of dropped, and its release by the load
    // drops the live count by one.
    auto dropped = Make<IOVLoop>(CLSID_OVLoop);
    ASSERT_EQ(face->AddSubTopo(dropped.get()), S_OK);
  }
  // The record of an empty fresh face: no loops.
  auto persist = Saved(Record(Make<IOVFace>(CLSID_OVFace)));
  const LONG before = Live();
  ASSERT_EQ(Record(face)->Load(persist.get()), S_OK);
  EXPECT_EQ(Live(), before - 1) << "the loop only the face held is gone";
  EXPECT_TRUE(Internal<Face>(face)->Loops().empty());
  // The surviving loop no longer names the face as its owner.
  EXPECT_EQ(Internal<Loop>(kept)->Owner(), nullptr);
}

// The ring of a loaded loop must be held by the loop itself once the objects
// the service loaded are let go: each loaded half-edge joins its owner loop.
TEST_F(RecordsTest, ALoadedHalfEdgeJoinsItsOwnerLoop) {
  // Each half-edge is loaded with the loop as owner and the other half-edge as both ring
  // neighbours, forming a two-member ring.
  auto loop = Make<IOVLoop>(CLSID_OVLoop);
  std::array<ComPtr<IOVHEdge>, 2> h;
  for (auto& each : h) each = Make<IOVHEdge>(CLSID_OVHEdge);
  for (int i = 0; i < 2; ++i) {
    auto persist = ComObject<FakePersist>::Create();
    persist->schema = 2;
    // Half-edge layout: owner loop, no mate, no edge, next and previous neighbours, sense 1, range
    // 0 to 1, no 2D curve, no attributes.
    persist->values = {Value::Object(static_cast<IOVLoop*>(loop.get())),
                       Value::Object(nullptr),
                       Value::Object(nullptr),
                       Value::Object(h[1 - i].get()),
                       Value::Object(h[1 - i].get()),
                       Value::Integer(1),
                       Value::Real(0),
                       Value::Real(1),
                       Value::Object(nullptr),
                       Value::Objects({})};
    ASSERT_EQ(Record(h[i])->Load(persist.get()), S_OK);
  }
  EXPECT_EQ(Internal<Loop>(loop)->MemberCount(), 2u);
  // Drops the test's references; the count of 3 is the loop and its two members.
  h = {};
  EXPECT_EQ(Live(), 3) << "the loop holds both";
  auto persist = ComObject<FakePersist>::Create();
  persist->schema = 2;
  // A loop record with nulls and an empty list. Loading it into the loop afterwards must not free
  // the members.
  persist->values = {Value::Object(nullptr), Value::Object(nullptr), Value::Objects({})};
  ASSERT_EQ(Record(loop)->Load(persist.get()), S_OK);
  // Releases the persist and the references its values held, so only references among the entities
  // remain.
  persist.Reset();
  EXPECT_EQ(Live(), 3) << "the members still name the loop as their owner";
}

// The tolerance attribute writes schema 1, not 2, and stores just the tolerance and the maximal
// error as two reals.
TEST_F(RecordsTest, ToleranceAttributeSavesSchemaOneAndTwoReals) {
  auto attribute = Make<IOVToleranceAttr>(CLSID_OVToleranceAttr);
  ASSERT_EQ(attribute->put_Tolerance(0.001), S_OK);
  ASSERT_EQ(attribute->put_MaximalError(0.25), S_OK);
  auto record = Record(attribute);
  auto persist = Saved(record);
  EXPECT_EQ(persist->schema, 1);
  EXPECT_EQ(Types(*persist.get()), (std::vector<VARTYPE>{VT_R8, VT_R8}));
  EXPECT_EQ(persist->values[0].get().dblVal, 0.001);

  auto loaded = Make<IOVToleranceAttr>(CLSID_OVToleranceAttr);
  ASSERT_EQ(Record(loaded)->Load(persist.get()), S_OK);
  double tolerance = 0, error = 0;
  EXPECT_EQ(loaded->get_Tolerance(&tolerance), S_OK);
  EXPECT_EQ(loaded->get_MaximalError(&error), S_OK);
  EXPECT_EQ(tolerance, 0.001);
  EXPECT_EQ(error, 0.25);
  // A null persist or a null out pointer gives E_POINTER.
  EXPECT_EQ(record->Save(nullptr), E_POINTER);
  EXPECT_EQ(loaded->get_Tolerance(nullptr), E_POINTER);
  CLSID id{};
  EXPECT_EQ(record->GetClassID(&id), S_OK);
  EXPECT_EQ(id, CLSID_OVToleranceAttr);
}

}  // namespace
}  // namespace ov::topology::testing
