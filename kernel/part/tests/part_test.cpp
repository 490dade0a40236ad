// The part document: names, lookups, collections and the D&M containers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/geometry_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "part.h"
#include "part_fixture.h"
#include "platform/moniker.h"
#include "scene_fakes.h"

namespace ov::part::testing {
namespace {

// Any COM object, counted in the part server's module like the test's own objects.
struct Token : IUnknown {
  OV_INTERFACE_TABLE(Token, OV_INTERFACE(IUnknown))
};

// A part made in-process together with its IOVPartContents view, which the tests use to add
// geometry and elements directly.
class PartDocumentTest : public PartGeometryTest {
 protected:
  void SetUp() override {
    PartGeometryTest::SetUp();
    part_ = Make<IOVPart>(CLSID_OVPart);
    // Make returns null on failure, so the assert stops the test before any use of contents_.
    ASSERT_EQ(part_.As(contents_), S_OK);
  }
  void TearDown() override {
    // Both references are dropped before the base TearDown checks that the live-object count is
    // zero. If either were still held, every test would report a leak.
    contents_.Reset();
    part_.Reset();
    PartGeometryTest::TearDown();
  }

  std::string NameOf(IUnknown* object) {
    BSTR name = nullptr;
    EXPECT_EQ(part_->GetNameOfElement(object, &name), S_OK);
    // Take frees the BSTR that GetNameOfElement allocated.
    return Take(name);
  }

  ComPtr<IOVPart> part_;
  ComPtr<IOVPartContents> contents_;
};

TEST_F(PartDocumentTest, NameTable) {
  // unnamed is never added to the part, so it has no name.
  auto first = Plane(), second = Plane(), cylinder = Cylinder(), unnamed = Plane();
  ASSERT_EQ(contents_->AddGeometry(first.get(), BstrText("Top").get()), S_OK);
  ASSERT_EQ(contents_->AddGeometry(second.get(), BstrText("Top").get()), S_OK);
  ASSERT_EQ(contents_->AddGeometry(cylinder.get(), BstrText("Shaft").get()), S_OK);
  // The rename replaces "Shaft", which then no longer resolves.
  ASSERT_EQ(part_->RenameElement(cylinder.get(), BstrText("Bore").get()), S_OK);

  struct Named {
    const char* what;
    IUnknown* object;
    const char* name;
  };
  // The part answers "Model" for itself without being added, and an object it does not know gives
  // the empty string.
  const Named names[] = {
      {"first of two named alike", first.get(), "Top"},
      {"second of two named alike", second.get(), "Top"},
      {"renamed", cylinder.get(), "Bore"},
      {"the part itself", part_.get(), "Model"},
      {"no name", unnamed.get(), ""},
  };
  for (const Named& n : names) EXPECT_EQ(NameOf(n.object), n.name) << n.what;

  struct Lookup {
    const char* name;
    HRESULT plane;     // get_Plane
    HRESULT geometry;  // get_Geometry
    IUnknown* found;
  };
  const Lookup lookups[] = {
      {"Top", S_OK, S_OK, second.get()},  // the latest of the name wins
      {"Bore", E_FAIL, S_OK, cylinder.get()},
      {"Shaft", E_FAIL, E_FAIL, nullptr},  // renamed away
      {"top", E_FAIL, E_FAIL, nullptr},    // case-sensitive
      {"", E_FAIL, E_FAIL, nullptr},
  };
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(l.name);
    ComPtr<IDispatch> plane, geometry;
    EXPECT_EQ(part_->get_Plane(BstrText(l.name).get(), plane.Put()), l.plane);
    EXPECT_EQ(part_->get_Geometry(BstrText(l.name).get(), geometry.Put()), l.geometry);
    // The geometry comes back as IDispatch, so identities are compared. A failed lookup leaves it
    // null, and Identity(nullptr) is null, which matches found.
    EXPECT_EQ(Identity(geometry.get()), l.found);
    // A plane that get_Plane finds must also answer the typed plane interface.
    if (plane) {
      ComPtr<IOVDispGeoPlane3> typed;
      EXPECT_EQ(plane.As(typed), S_OK);
    }
  }
  EXPECT_EQ(part_->RenameElement(nullptr, BstrText("x").get()), E_POINTER);
}

// A name holds what it names: an object the part does not otherwise hold
// stays alive, and its name keeps working, until the part lets go.
TEST_F(PartDocumentTest, NamesHoldTheirElements) {
  // The count already includes the part and the planes the fixture holds.
  const LONG before = Live();
  {
    auto token = ComObject<Token>::Create();
    ASSERT_EQ(part_->RenameElement(token->Identity(), BstrText("loose").get()), S_OK);
  }
  EXPECT_EQ(Live(), before + 1);
  ComPtr<IDispatch> found;
  // A named object that is not geometry is not returned by get_Geometry.
  EXPECT_EQ(part_->get_Geometry(BstrText("loose").get(), found.Put()), E_FAIL);
  // Naming the part itself is accepted without making it hold itself.
  EXPECT_EQ(part_->RenameElement(part_.get(), BstrText("self").get()), S_OK);
  // The rename of the part is accepted, but its name still reads "Model".
  EXPECT_EQ(NameOf(part_.get()), "Model");
}

// Count and surfaces are taken when the collection is made and at its first
// _NewEnum; geometry added later is not seen.
TEST_F(PartDocumentTest, GeometryCollectionCountsWhatWasThereAndEnumeratesSurfaces) {
  contents_->AddGeometry(Plane().get(), BstrText("P").get());
  contents_->AddGeometry(Line().get(), BstrText("L").get());
  ComPtr<IOVPartGeometries> geometries;
  ASSERT_EQ(part_->get_Geometrys(geometries.Put()), S_OK);
  // The second pass runs after a cylinder was added at the end of the first. Count stays 2 and the
  // enumerator still yields one item, which shows that both were taken earlier.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    LONG count = 0;
    ASSERT_EQ(geometries->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(geometries->get__NewEnum(unknown.Put()), S_OK);
    ComPtr<IEnumVARIANT> items;
    ASSERT_EQ(unknown.As(items), S_OK);
    VARIANT got[4];
    ULONG fetched = 0;
    // Fewer than the four requested items are fetched, so Next returns S_FALSE.
    EXPECT_EQ(items->Next(4, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 1u);  // the plane: the line is no surface
    // Only the fetched slots were filled, so only those are cleared.
    for (ULONG i = 0; i < fetched; ++i) VariantClear(&got[i]);
    contents_->AddGeometry(Cylinder().get(), BstrText("C").get());
  }
  VARIANT item;
  VariantInit(&item);
  EXPECT_EQ(geometries->get_Item(BstrText("P").get(), &item), S_OK);
  EXPECT_EQ(item.vt, VT_DISPATCH);
  VariantClear(&item);
  // "L" names a line, which is not a surface, so Item fails and leaves item VT_EMPTY.
  EXPECT_EQ(geometries->get_Item(BstrText("L").get(), &item), E_FAIL);
  EXPECT_EQ(item.vt, VT_EMPTY);
}

// The collections hold their part: using them after the client let go of the
// part reads a live part (AddressSanitizer watches).
TEST_F(PartDocumentTest, CollectionsOutliveTheClientsPart) {
  contents_->AddGeometry(Plane().get(), BstrText("P").get());
  ComPtr<IOVPartGeometries> geometries;
  ComPtr<IOVPartsParameters> parameters;
  ASSERT_EQ(part_->get_Geometrys(geometries.Put()), S_OK);
  ASSERT_EQ(part_->get_Parameters(parameters.Put()), S_OK);
  contents_.Reset();
  // From here only the collections reference the part. Each call below would read freed memory if
  // they did not hold it.
  part_.Reset();

  LONG count = 0;
  EXPECT_EQ(parameters->get_Count(&count), S_OK);
  EXPECT_EQ(parameters->Remove(1), S_OK);
  ComPtr<IUnknown> enumerator;
  EXPECT_EQ(geometries->get__NewEnum(enumerator.Put()), S_OK);
  VARIANT item;
  VariantInit(&item);
  EXPECT_EQ(geometries->get_Item(BstrText("P").get(), &item), S_OK);
  VariantClear(&item);
  ComPtr<IUnknown> identity;
  EXPECT_EQ(parameters->QueryInterface(IID_IUnknown, identity.PutVoid()), S_OK);
  // The collection is its own COM identity: asking it for IUnknown returns the same pointer, not
  // the part's.
  EXPECT_EQ(identity.get(), static_cast<IUnknown*>(parameters.get()));
}

TEST_F(PartDocumentTest, CleanupPlanEmptiesListsAndKeepsNames) {
  contents_->AddGeometry(Plane().get(), BstrText("Top").get());
  contents_->AddElement(Line().get());
  contents_->SetUserValue(7);
  // CleanupPlan empties the element list but keeps the name "Top" and the user value 7, as the
  // next checks show.
  ASSERT_EQ(part_->CleanupPlan(), S_OK);
  ComPtr<IDispatch> plane;
  EXPECT_EQ(part_->get_Plane(BstrText("Top").get(), plane.Put()), S_OK);
  ComPtr<IEnumUnknown> elements;
  ASSERT_EQ(contents_->EnumElements(elements.Put()), S_OK);
  EXPECT_TRUE(Drain(elements.get()).empty());
  LONG value = 0;
  EXPECT_EQ(contents_->GetUserValue(&value), S_OK);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(contents_->GetUserValue(nullptr), E_POINTER);
}

TEST_F(PartDocumentTest, SolidsMonikersAndTransforms) {
  ComPtr<DMSolidContainer> container;
  ASSERT_EQ(part_.As(container), S_OK);
  ComPtr<DMSolidEnum> solids;
  ASSERT_EQ(container->EnumSolids(solids.Put()), S_OK);
  IUnknown* item = nullptr;
  // With no solid the enumerator is empty. The null fetched pointer is accepted because only one
  // item is asked for.
  EXPECT_EQ(solids->Next(1, &item, nullptr), S_FALSE);

  EXPECT_EQ(part_->Negate(), S_OK);
  // Both rejected putrefs leave no solid behind, so GetSolid still succeeds with a null result.
  EXPECT_EQ(part_->putref_Solid(nullptr), E_FAIL);
  ComPtr<IDispatch> notSolid;
  Plane().As(notSolid);
  EXPECT_EQ(part_->putref_Solid(notSolid.get()), E_NOINTERFACE);
  ComPtr<IUnknown> solid;
  EXPECT_EQ(contents_->GetSolid(solid.Put()), S_OK);
  EXPECT_FALSE(solid);

  ComPtr<DMMonikerSource> source;
  ASSERT_EQ(part_.As(source), S_OK);
  ComPtr<IEnumMoniker> monikers;
  ASSERT_EQ(source->EnumMonikers(0, 0, monikers.Put()), S_OK);
  IMoniker* moniker = nullptr;
  ULONG fetched = 0;
  ASSERT_EQ(monikers->Next(1, &moniker, &fetched), S_OK);
  // Attach takes over the reference that Next handed out, so the moniker is released once.
  ComPtr<IMoniker> held = ComPtr<IMoniker>::Attach(moniker);
  ComPtr<IOVPart> bound;
  ASSERT_EQ(held->BindToObject(nullptr, nullptr, IID_IOVPart, bound.PutVoid()), S_OK);
  // Binding the first moniker gives back the very same IOVPart pointer, not a copy.
  EXPECT_EQ(bound.get(), part_.get());
  EXPECT_EQ(source->Reserved2(nullptr, nullptr, nullptr), E_NOTIMPL);

  ComPtr<IOVTransformable> transformable;
  ASSERT_EQ(part_.As(transformable), S_OK);
  EXPECT_EQ(transformable->Transform(nullptr), S_OK);
  EXPECT_EQ(transformable->SetTransformSource(nullptr), S_OK);
  EXPECT_EQ(transformable->TransformedCopy(nullptr, nullptr), E_NOTIMPL);
}

// A solid is asked, not assumed: one without DMSolidTopology makes EnumSolids
// fail after the empty enumerator was handed out; Negate is the solid's own.
TEST_F(PartDocumentTest, SolidWithoutTopologyFailsEnumSolidsAndNegatesItself) {
  auto solid = ComObject<FakeSolid>::Create();
  ASSERT_EQ(part_->putref_Solid(static_cast<IOVSolid*>(solid.get())), S_OK);
  ComPtr<IUnknown> held;
  EXPECT_EQ(contents_->GetSolid(held.Put()), S_OK);
  EXPECT_EQ(Identity(held.get()), Identity(static_cast<IOVSolid*>(solid.get())));
  EXPECT_EQ(part_->Negate(), E_NOTIMPL);

  ComPtr<DMSolidContainer> container;
  ASSERT_EQ(part_.As(container), S_OK);
  ComPtr<DMSolidEnum> solids;
  EXPECT_EQ(container->EnumSolids(solids.Put()), E_NOINTERFACE);
  // The assert guards the Next call below against a null enumerator.
  ASSERT_TRUE(solids);
  IUnknown* item = nullptr;
  EXPECT_EQ(solids->Next(1, &item, nullptr), S_FALSE);
}

TEST_F(PartDocumentTest, DumpGeometriesListsSurfacesWithTheirData) {
  auto plane = Plane();
  auto cylinder = Cylinder();
  auto cone = Create(CLSID_OVGeoCone3);
  ComPtr<IOVGeoPlane3> planeData;
  ComPtr<IOVGeoCylinder3> cylinderData;
  ComPtr<IOVGeoCone3> coneData;
  ASSERT_EQ(plane.As(planeData), S_OK);
  ASSERT_EQ(cylinder.As(cylinderData), S_OK);
  ASSERT_EQ(cone.As(coneData), S_OK);
  double point[3] = {1.5, 0, 2}, normal[3] = {0, 0, 1};
  double base[3] = {1, 2, 3}, axis[3] = {0, 0, 1}, origin[3] = {0, 0, 0};
  ASSERT_EQ(planeData->SetPlaneData(point, normal), S_OK);
  ASSERT_EQ(cylinderData->SetCylinderData(base, axis, 2.5), S_OK);
  // The cone's last argument is written to the dump as a single raw byte, as the expected data
  // shows.
  ASSERT_EQ(coneData->SetConeData(origin, axis, 1.0, 0.5, 1), S_OK);
  contents_->AddGeometry(plane.get(), BstrText("Top").get());
  contents_->AddGeometry(Line().get(), BstrText("Edge").get());
  contents_->AddGeometry(cylinder.get(), BstrText("Bore").get());
  contents_->AddGeometry(cone.get(), BstrText("Tip").get());

  // The dump goes into the registry's folder, which belongs to this test.
  const std::string path = registry_.folder() + "/dump.txt";
  // DumpGeometries is not on any interface. The cast holds because Make creates the object from
  // this server's own class table.
  auto* object = static_cast<Part*>(part_.get());
  ASSERT_EQ(object->DumpGeometries(BstrText(path.c_str()).get()), S_OK);
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Newest first; the line is no surface. Header lines hold the surface's
  // pointer between the name and the kind.
  struct Entry {
    const char* name;
    const char* kind;
    std::string data;
  };
  const Entry expected[] = {
      {"Tip ", " Cone", std::string("0 0 0 0 0 1 1 0.5 ") + '\x01'},
      {"Bore ", " Cylinder", "1 2 3 0 0 1 2.5"},
      {"Top ", " Plane", "1.5 0 2 0 0 1"},
  };
  // Each surface writes a header line and a data line. Three surfaces give six lines, and the line
  // geometry adds none.
  ASSERT_EQ(lines.size(), 2 * std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].name);
    // Only the start and end of each header are compared, because the surface's pointer between
    // them changes from run to run.
    EXPECT_TRUE(lines[2 * i].starts_with(expected[i].name)) << lines[2 * i];
    EXPECT_TRUE(lines[2 * i].ends_with(expected[i].kind)) << lines[2 * i];
    EXPECT_EQ(lines[2 * i + 1], expected[i].data);
  }
  // A path in a folder that does not exist cannot be opened, and the call reports E_FAIL.
  EXPECT_EQ(object->DumpGeometries(BstrText("/no/such/folder/dump.txt").get()), E_FAIL);
}

}  // namespace
}  // namespace ov::part::testing
