// Part documents: parts and assemblies saved as compound files whose
// "Contents" stream holds the object graph, loaded back and saved again.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "document_fixture.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/topology_interfaces.h"

namespace ov::part::testing {
namespace {

// Pulls one item at a time until Next returns anything but S_OK or hands back nothing. Each
// fetched pointer is attached rather than copied, so the vector takes over the reference Next gave
// out. A null enumerator yields an empty vector.
std::vector<ComPtr<IUnknown>> Drain(IEnumUnknown* enumerator) {
  std::vector<ComPtr<IUnknown>> items;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (enumerator && enumerator->Next(1, &item, &fetched) == S_OK && fetched == 1)
    items.push_back(ComPtr<IUnknown>::Attach(item));
  return items;
}

// The one mate of an assembly.
void GetOnlyMate(IUnknown* assembly, ComPtr<IOVAssemblyMate>& mate) {
  // ASSERT macros need a void function, so the mate comes back through the out parameter. Callers
  // wrap this call in ASSERT_NO_FATAL_FAILURE so that a failure here also stops them.
  ComPtr<IOVAssemblyContents> contents;
  ASSERT_EQ(assembly->QueryInterface(IID_IOVAssemblyContents, contents.PutVoid()), S_OK);
  ComPtr<IEnumUnknown> mates;
  ASSERT_EQ(contents->EnumMates(mates.Put()), S_OK);
  const auto items = Drain(mates.get());
  // Fails unless the assembly enumerates exactly one mate.
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0]->QueryInterface(IID_IOVAssemblyMate, mate.PutVoid()), S_OK);
}

// Compares COM identity. Querying IID_IUnknown gives one canonical pointer per object, so two
// different interfaces of the same object map to equal values. The tests only ever compare the
// result.
IUnknown* IdentityOf(IUnknown* object) {
  ComPtr<IUnknown> identity;
  object->QueryInterface(IID_IUnknown, identity.PutVoid());
  return identity.get();  // held by object
}

// Adds builders for a sample part and a sample assembly, plus a save wrapper, on top of the
// document fixture the tests below share.
class DocumentFileTest : public DocumentTest {
 protected:
  // A part with an empty solid, three planes named first, second and first
  // again, user value 7 and change count 3.
  static ComPtr<IOVPart> MakePart() {
    auto part = Create<IOVPart>(CLSID_OVPart);
    EXPECT_EQ(part->putref_Solid(Create<IDispatch>(CLSID_OVSolid).get()), S_OK);
    auto contents = As<IOVPartContents>(part.get());
    for (const char* name : {"first", "second", "first"})
      EXPECT_EQ(contents->AddGeometry(Create(CLSID_OVGeoPlane3).get(), BstrText(name).get()), S_OK);
    EXPECT_EQ(contents->SetUserValue(7), S_OK);
    // The counter and the user value are set to values other than zero, so a reload shows they
    // were really stored.
    EXPECT_EQ(As<IOVChangeCount>(part.get())->SetChangeCount(3), S_OK);
    return part;
  }

  // The position, among the part's surfaces (newest first), of the plane named name.
  static long PositionOf(IOVPart* part, const char* name) {
    // Looks the plane up by name, then finds it among the enumerated surfaces by identity. It
    // returns -1 if the plane is not among them. In MakePart, "first" finds the newer of its two
    // planes, giving 0.
    ComPtr<IDispatch> plane;
    EXPECT_EQ(part->get_Plane(BstrText(name).get(), plane.Put()), S_OK);
    ComPtr<IEnumUnknown> surfaces;
    EXPECT_EQ(As<IOVPartContents>(part)->EnumSurfaces(surfaces.Put()), S_OK);
    const auto items = Drain(surfaces.get());
    for (std::size_t i = 0; i < items.size(); ++i)
      if (IdentityOf(items[i].get()) == IdentityOf(plane.get())) return static_cast<long>(i);
    return -1;
  }

  // An assembly of two instances, Arm and Leg, of one part with a plane Top,
  // placed apart, with a mate between their planes.
  static ComPtr<IOVAssembly> MakeAssembly() {
    // A single part with one plane named "Top" backs both instances, so each mate end can name
    // "Top".
    auto part = Create<IOVPart>(CLSID_OVPart);
    EXPECT_EQ(As<IOVPartContents>(part.get())->AddGeometry(Create(CLSID_OVGeoPlane3).get(), BstrText("Top").get()),
              S_OK);
    auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
    ComPtr<IOVAssemblyInstances> instances;
    EXPECT_EQ(assembly->get_Instances(instances.Put()), S_OK);
    // The same matrix the placement test expects to render as a +90 degree turn about z. Only Leg
    // gets it.
    const std::array<double, 9> quarterTurn{0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::array<ComPtr<IOVInstance>, 2> made;
    int i = 0;
    for (const char* name : {"Arm", "Leg"}) {
      auto placement = Create<IOVPlacementMatrix>(CLSID_OVPlacement);
      // The x offset follows the loop index: Arm gets (0.5, -1.25, 3) and Leg gets (1.5, -1.25,
      // 3). The reload test checks Leg's value.
      EXPECT_EQ(placement->set_Translation(i + 0.5, -1.25, 3), S_OK);
      if (i == 1) {
        EXPECT_EQ(placement->SetRotation(quarterTurn.data()), S_OK);
      }
      // made[i] receives each new instance so the mate can link the two.
      EXPECT_EQ(instances->Add(BstrText(name).get(), As<IOVParts>(part.get()).get(), placement.get(), made[i].Put()),
                S_OK);
      ++i;
    }
    // Joins Arm's "Top" to Leg's "Top" with side 1 and offset 2.5, the values read back after
    // reloading.
    EXPECT_EQ(assembly->AddMate(made[0].get(), BstrText("Top").get(), made[1].get(), BstrText("Top").get(), 1, 2.5),
              S_OK);
    return assembly;
  }

  template <class I>
  void SaveAs(I* document, const std::string& path) {
    // EXPECT rather than ASSERT: a failed save is reported and the test goes on to the load, which
    // then fails on its own.
    EXPECT_EQ(document->SaveAs(BstrText(path).get()), S_OK);
  }
};

TEST_F(DocumentFileTest, PartReloadsAndSavesTheSameBytes) {
  auto part = MakePart();
  // Checks the ordering before saving, so a later mismatch points at loading rather than at
  // building.
  ASSERT_EQ(PositionOf(part.get(), "first"), 0);
  SaveAs(part.get(), PathOf("a.ovp"));

  auto loaded = Create<IOVPart>(CLSID_OVPart);
  // Loads into a fresh object, so every value checked below can only have come from the file.
  ASSERT_EQ(loaded->LoadFrom(BstrText(PathOf("a.ovp")).get()), S_OK);
  LONG value = 0;
  EXPECT_EQ(As<IOVPartContents>(loaded.get())->GetUserValue(&value), S_OK);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(As<IOVChangeCount>(loaded.get())->GetChangeCount(&value), S_OK);
  EXPECT_EQ(value, 3);
  ComPtr<IUnknown> solid;
  EXPECT_EQ(As<IOVPartContents>(loaded.get())->GetSolid(solid.Put()), S_OK);
  EXPECT_TRUE(solid);
  // The names keep their order: the name given twice still finds the newer plane.
  EXPECT_EQ(PositionOf(loaded.get(), "first"), 0);
  EXPECT_EQ(PositionOf(loaded.get(), "second"), 1);

  SaveAs(loaded.get(), PathOf("b.ovp"));
  // Saving the reloaded part must reproduce the first file byte for byte. This shows the load kept
  // every stored field and the name order.
  EXPECT_EQ(Bytes(PathOf("a.ovp")), Bytes(PathOf("b.ovp")));
}

// The D&M solid container of a part holds the solid's DMSolidTopology.
TEST_F(DocumentFileTest, PartContainsItsSolidForDesignAndModeling) {
  auto part = MakePart();
  ComPtr<IUnknown> solid;
  ASSERT_EQ(As<IOVPartContents>(part.get())->GetSolid(solid.Put()), S_OK);
  ComPtr<DMSolidEnum> solids;
  ASSERT_EQ(As<DMSolidContainer>(part.get())->EnumSolids(solids.Put()), S_OK);
  IUnknown* items[2] = {};
  ULONG fetched = 0;
  // Asking for two items when only one exists makes Next return S_FALSE with one fetched. That
  // proves the container holds exactly one solid.
  EXPECT_EQ(solids->Next(2, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  // Attaching takes over the reference Next handed out, so it is released at scope end.
  ComPtr<IUnknown> item = ComPtr<IUnknown>::Attach(items[0]);
  ComPtr<DMSolidTopology> topology;
  EXPECT_EQ(item->QueryInterface(IID_DMSolidTopology, topology.PutVoid()), S_OK);
  // The enumerated solid is the same object GetSolid returns, not a copy.
  EXPECT_EQ(IdentityOf(item.get()), IdentityOf(solid.get()));
}

// A null solid reference must save and load back as null, with GetSolid still returning S_OK.
TEST_F(DocumentFileTest, PartWithoutSolidLoadsWithoutOne) {
  auto part = Create<IOVPart>(CLSID_OVPart);
  SaveAs(part.get(), PathOf("empty.ovp"));
  auto loaded = Create<IOVPart>(CLSID_OVPart);
  ASSERT_EQ(loaded->LoadFrom(BstrText(PathOf("empty.ovp")).get()), S_OK);
  ComPtr<IUnknown> solid;
  EXPECT_EQ(As<IOVPartContents>(loaded.get())->GetSolid(solid.Put()), S_OK);
  EXPECT_FALSE(solid);
}

TEST_F(DocumentFileTest, AssemblyReloadsAndSavesTheSameBytes) {
  auto assembly = MakeAssembly();
  SaveAs(assembly.get(), PathOf("a.ovp"));
  auto loaded = Create<IOVAssembly>(CLSID_OVAssembly);
  ASSERT_EQ(loaded->LoadFrom(BstrText(PathOf("a.ovp")).get()), S_OK);

  ComPtr<IOVAssemblyInstances> instances;
  ASSERT_EQ(loaded->get_Instances(instances.Put()), S_OK);
  LONG count = 0;
  EXPECT_EQ(instances->get_Count(&count), S_OK);
  EXPECT_EQ(count, 2);
  // The VARIANTs are initialised before get_Item fills them and cleared afterwards, which releases
  // the instance held in punkVal.
  VARIANT arm, leg;
  VariantInit(&arm);
  VariantInit(&leg);
  ASSERT_EQ(instances->get_Item(BstrText("Arm").get(), &arm), S_OK);
  ASSERT_EQ(instances->get_Item(BstrText("Leg").get(), &leg), S_OK);
  auto armInstance = As<IOVInstance>(arm.punkVal);
  auto legInstance = As<IOVInstance>(leg.punkVal);
  ComPtr<IOVParts> armPart, legPart;
  EXPECT_EQ(armInstance->get_Part(armPart.Put()), S_OK);
  EXPECT_EQ(legInstance->get_Part(legPart.Put()), S_OK);
  // The loaded instances still share one part object instead of each getting its own copy.
  EXPECT_EQ(IdentityOf(armPart.get()), IdentityOf(legPart.get())) << "one part, shared";
  ComPtr<IOVPlacement> placement;
  EXPECT_EQ(legInstance->get_Place(placement.Put()), S_OK);
  std::array<double, 3> t{};
  EXPECT_EQ(As<IOVPlacementMatrix>(placement.get())->GetTranslation(t.data()), S_OK);
  // Leg was built at loop index 1, so its x is 1 + 0.5.
  EXPECT_EQ(t, (std::array<double, 3>{1.5, -1.25, 3}));
  VariantClear(&arm);
  VariantClear(&leg);

  ComPtr<IOVAssemblyMate> mate;
  ASSERT_NO_FATAL_FAILURE(GetOnlyMate(loaded.get(), mate));
  double offset = 0;
  LONG side = 0;
  EXPECT_EQ(mate->get_Offset(&offset), S_OK);
  EXPECT_EQ(mate->get_Side(&side), S_OK);
  EXPECT_EQ(offset, 2.5);
  EXPECT_EQ(side, 1);
  ComPtr<IOVDispGeoPlane3> plane;
  // Plane1 looks up "Top" through the loaded instance's part, so this fails if the reloaded links
  // are broken.
  EXPECT_EQ(mate->get_Plane1(plane.Put()), S_OK) << "the plane path resolves in the loaded assembly";

  SaveAs(loaded.get(), PathOf("b.ovp"));
  EXPECT_EQ(Bytes(PathOf("a.ovp")), Bytes(PathOf("b.ovp")));
}

TEST_F(DocumentFileTest, DocumentInterfaces) {
  auto part = MakePart();
  SaveAs(part.get(), PathOf("a.ovp"));
  auto loaded = Create<IOVPart>(CLSID_OVPart);
  ASSERT_EQ(loaded->LoadFrom(BstrText(PathOf("a.ovp")).get()), S_OK);
  auto file = As<IPersistFile>(loaded.get());
  LPOLESTR name = nullptr;
  ASSERT_EQ(file->GetCurFile(&name), S_OK);
  // The expected name is this fixed default, not the path that was just loaded.
  EXPECT_EQ(std::u16string(name), u"Default1.ovp");
  // GetCurFile allocates the string with the COM task allocator, so the caller frees it here.
  CoTaskMemFree(name);
  // S_OK from IsDirty means the object reports changes; the freshly loaded part does so here.
  EXPECT_EQ(file->IsDirty(), S_OK);
  CLSID clsid{};
  EXPECT_EQ(file->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_OVPart);
  auto stream = As<IPersistStream>(loaded.get());
  ULARGE_INTEGER size{};
  EXPECT_EQ(stream->GetSizeMax(&size), E_NOTIMPL);
  // These storage and stream calls are accepted with null arguments and return S_OK.
  EXPECT_EQ(As<IPersistStorage>(loaded.get())->HandsOffStorage(), S_OK);
  EXPECT_EQ(As<IPersistStorage>(loaded.get())->InitNew(nullptr), S_OK);
  EXPECT_EQ(As<IPersistStorage>(loaded.get())->SaveCompleted(nullptr), S_OK);
  EXPECT_EQ(As<IPersistStreamInit>(loaded.get())->InitNew(), S_OK);
  EXPECT_EQ(file->SaveCompleted(nullptr), S_OK);
  auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
  EXPECT_EQ(As<IPersistFile>(assembly.get())->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_OVAssembly);
  // Save with a null name and FALSE is refused with E_INVALIDARG.
  EXPECT_EQ(file->Save(nullptr, FALSE), E_INVALIDARG);
  // Any failure code is accepted for a file that does not exist.
  EXPECT_TRUE(FAILED(loaded->LoadFrom(BstrText(PathOf("missing.ovp")).get())));
}

// The name is taken as given: longer than 260 characters and not ASCII.
TEST_F(DocumentFileTest, LongNameOutsideAsciiSavesAndLoads) {
  // Repeats a non-ASCII folder name until the path passes 300 characters. The path is kept as a
  // UTF-8 std::string.
  std::filesystem::path folder = folder_;
  while (folder.string().size() < 300) folder /= "Größenänderung-Ordner";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "Teil-ü.ovp").string();
  auto part = MakePart();
  SaveAs(part.get(), path);
  // u8path reads the string as UTF-8, so the check finds the same file the document wrote.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::u8path(path)));
  auto loaded = Create<IOVPart>(CLSID_OVPart);
  EXPECT_EQ(loaded->LoadFrom(BstrText(path).get()), S_OK);
}

// ---- Records written by hand ----

void EmptyList(RecordWriter& w) { w.List({}); }

// Writes part fields in the order the loader reads them. Schema 1 has seven fields: solid, two
// integers, three lists and the names count. Schema 2 adds two lists, making nine, and schema 3
// adds one more, making ten.
void PartFields(RecordWriter& w, LONG schema) {
  w.Reference(nullptr);  // solid
  w.Integer(5);          // change counter
  w.Integer(9);          // user value
  for (int list = 0; list < 3; ++list) EmptyList(w);
  // A names count of zero means no reference and string pairs follow.
  w.Integer(0);  // names
  if (schema >= 2) {
    EmptyList(w);
    EmptyList(w);
  }
  if (schema >= 3) EmptyList(w);
}

// Assembly fields: two integers, the instance list, the mate list, an empty list and a zero count.
// The same schema 2 and 3 tail as parts follows.
void AssemblyFields(RecordWriter& w, LONG schema, std::vector<IUnknown*> instances, std::vector<IUnknown*> mates) {
  w.Integer(5);
  w.Integer(9);
  w.List(instances);
  w.List(mates);
  EmptyList(w);
  w.Integer(0);
  if (schema >= 2) {
    EmptyList(w);
    EmptyList(w);
  }
  if (schema >= 3) EmptyList(w);
}

// A schema 1 placement of twelve reals: 1, 2, 3, then the nine entries of an identity matrix.
ComPtr<IUnknown> PlacementRecord() {
  return MakeRecord(CLSID_OVPlacement, 1, [](RecordWriter& w) {
    for (double v : {1.0, 2.0, 3.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}) w.Real(v);
  });
}

ComPtr<IUnknown> PartRecord(LONG schema) {
  // The lambda captures schema by value so the record can be written after this function returns.
  return MakeRecord(CLSID_OVPart, schema, [schema](RecordWriter& w) { PartFields(w, schema); });
}

// Files written in schemas 1 and 2 must still load. Fields that are missing come up empty, such as
// a parameter count of 0.
TEST_F(DocumentFileTest, EarlierSchemasLoad) {
  for (LONG schema : {1, 2}) {
    SCOPED_TRACE(schema);
    const std::string path = PathOf("schema" + std::to_string(schema) + ".ovp");
    WriteDocument(path, CLSID_OVPart, PartRecord(schema).get());
    auto part = Create<IOVPart>(CLSID_OVPart);
    ASSERT_EQ(part->LoadFrom(BstrText(path).get()), S_OK);
    LONG value = 0;
    EXPECT_EQ(As<IOVPartContents>(part.get())->GetUserValue(&value), S_OK);
    // 9 is the user value PartFields writes.
    EXPECT_EQ(value, 9);
    ComPtr<IOVPartsParameters> parameters;
    EXPECT_EQ(part->get_Parameters(parameters.Put()), S_OK);
    EXPECT_EQ(parameters->get_Count(&value), S_OK);
    EXPECT_EQ(value, 0);

    // An assembly of that schema, with one instance of schema 1.
    auto placement = PlacementRecord();
    auto inner = PartRecord(schema);
    // A schema 1 instance has only its placement and part references, with no attribute list. The
    // loaded instance must therefore come up with no attributes.
    auto instance = MakeRecord(CLSID_OVInstance, 1, [&](RecordWriter& w) {
      w.Reference(placement.get());
      w.Reference(inner.get());
    });
    // The assembly is written in the loop's schema and holds no mates.
    auto assemblyRecord = MakeRecord(CLSID_OVAssembly, schema, [&](RecordWriter& w) {
      AssemblyFields(w, schema, {instance.get()}, {});
    });
    const std::string assemblyPath = PathOf("assembly" + std::to_string(schema) + ".ovp");
    WriteDocument(assemblyPath, CLSID_OVAssembly, assemblyRecord.get());
    auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
    ASSERT_EQ(assembly->LoadFrom(BstrText(assemblyPath).get()), S_OK);
    ComPtr<IEnumUnknown> instances;
    ASSERT_EQ(As<IOVAssemblyContents>(assembly.get())->EnumInstances(instances.Put()), S_OK);
    const auto items = Drain(instances.get());
    ASSERT_EQ(items.size(), 1u);
    ComPtr<IEnumUnknown> attributes;
    ASSERT_EQ(As<IOVAttributeHolder>(items[0].get())->EnumAllAttributes(attributes.Put()), S_OK);
    // The empty attribute list shows the missing field defaulted instead of consuming the next
    // record's data.
    EXPECT_TRUE(Drain(attributes.get()).empty());
    ComPtr<IOVParts> loadedPart;
    EXPECT_EQ(As<IOVInstance>(items[0].get())->get_Part(loadedPart.Put()), S_OK);
    EXPECT_TRUE(loadedPart);
  }
}

// The file lists the names newest first, as they were given: of two entries
// of one name, the one written first is the one the name finds.
TEST_F(DocumentFileTest, NamesInTheFileAreNewestFirst) {
  auto newer = Create(CLSID_OVGeoPlane3);
  auto older = Create(CLSID_OVGeoPlane3);
  // Schema 3 part fields written by hand so the names section can hold duplicates. Solid, two
  // integers, three lists, a count of 3 with its pairs, then the three lists of schemas 2 and 3.
  auto record = MakeRecord(CLSID_OVPart, 3, [&](RecordWriter& w) {
    w.Reference(nullptr);
    w.Integer(0);
    w.Integer(0);
    IUnknown* const geometry[] = {newer.get(), older.get()};
    // The geometry list puts newer first, so newer is surface 0 and older is surface 1.
    w.List(geometry);
    EmptyList(w);
    EmptyList(w);
    w.Integer(3);
    // The first "Top" entry is the one the name resolves to, so "Top" means newer.
    w.Reference(newer.get());
    w.String(u"Top");
    w.Reference(older.get());
    w.String(u"Top");
    w.Reference(older.get());
    w.String(u"Base");
    for (int list = 0; list < 3; ++list) EmptyList(w);
  });
  WriteDocument(PathOf("names.ovp"), CLSID_OVPart, record.get());
  auto part = Create<IOVPart>(CLSID_OVPart);
  ASSERT_EQ(part->LoadFrom(BstrText(PathOf("names.ovp")).get()), S_OK);
  EXPECT_EQ(PositionOf(part.get(), "Top"), 0);
  // "Base" names only older, at position 1.
  EXPECT_EQ(PositionOf(part.get(), "Base"), 1);
}

// Loading fails, instead of taking an object for what it is not or a value
// of the wrong type for a number.
TEST_F(DocumentFileTest, LoadersRefuseWhatDoesNotFit) {
  // Each case gives a malformed assembly and the exact HRESULT loading must return.
  struct Case {
    const char* name;
    HRESULT expected;
    std::function<ComPtr<IUnknown>()> assembly;
  };
  // A schema 2 instance: placement, part and a trailing attribute list, which is left empty.
  auto instanceOf = [](ComPtr<IUnknown> placement, ComPtr<IUnknown> part) {
    return MakeRecord(CLSID_OVInstance, 2, [=](RecordWriter& w) {
      w.Reference(placement.get());
      w.Reference(part.get());
      w.List({});
    });
  };
  // A mate record: two instance references, two plane names, the side, then the offset. sideAsReal
  // writes the side as a real so the loader meets the wrong value type.
  auto mateOf = [](ComPtr<IUnknown> first, ComPtr<IUnknown> second, bool sideAsReal) {
    return MakeRecord(CLSID_OVAssemblyMate, 1, [=](RecordWriter& w) {
      w.Reference(first.get());
      w.Reference(second.get());
      w.String(u"Top");
      w.String(u"Top");
      if (sideAsReal)
        w.Real(1.0);
      else
        w.Integer(1);
      w.Real(0.5);
    });
  };
  // The ComPtrs are captured by value so the records stay alive until the writer runs. They are
  // turned into raw pointers for AssemblyFields.
  auto assemblyOf = [](std::vector<ComPtr<IUnknown>> instances, std::vector<ComPtr<IUnknown>> mates) {
    return MakeRecord(CLSID_OVAssembly, 3, [=](RecordWriter& w) {
      std::vector<IUnknown*> i, m;
      for (const auto& x : instances) i.push_back(x.get());
      for (const auto& x : mates) m.push_back(x.get());
      AssemblyFields(w, 3, i, m);
    });
  };
  // The expected codes differ by fault. A wrong object in a list gives E_INVALIDARG, a reference
  // lacking the needed interface gives E_NOINTERFACE, and a value of the wrong type gives E_FAIL.
  const Case cases[] = {
      {"a placement in the instance list", E_INVALIDARG,
       [&] { return assemblyOf({PlacementRecord()}, {}); }},
      {"a placement as an instance's part", E_NOINTERFACE,
       [&] { return assemblyOf({instanceOf(PlacementRecord(), PlacementRecord())}, {}); }},
      {"a part as an instance's placement", E_NOINTERFACE,
       [&] { return assemblyOf({instanceOf(PartRecord(3), PartRecord(3))}, {}); }},
      {"a placement as a mate's instance", E_INVALIDARG,
       [&] {
         // A well-formed instance, so in this case only the mate's first reference is wrong.
         auto good = instanceOf(PlacementRecord(), PartRecord(3));
         return assemblyOf({good}, {mateOf(PlacementRecord(), good, false)});
       }},
      {"a mate's side written as a double", E_FAIL,
       [&] {
         auto good = instanceOf(PlacementRecord(), PartRecord(3));
         // Both mate ends are valid; only the type of the side value is wrong.
         return assemblyOf({good}, {mateOf(good, good, true)});
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PathOf("bad" + std::to_string(n++) + ".ovp");
    // Each case builds fresh records when called, so the cases share no objects.
    WriteDocument(path, CLSID_OVAssembly, c.assembly().get());
    auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
    EXPECT_EQ(assembly->LoadFrom(BstrText(path).get()), c.expected);
  }
  // The good pieces alone load.
  auto good = instanceOf(PlacementRecord(), PartRecord(3));
  // The same pieces with the side written as an integer, showing the cases above fail only on
  // their one fault.
  WriteDocument(PathOf("good.ovp"), CLSID_OVAssembly, assemblyOf({good}, {mateOf(good, good, false)}).get());
  auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
  EXPECT_EQ(assembly->LoadFrom(BstrText(PathOf("good.ovp")).get()), S_OK);

  // The loaded mate answers its side and offset without resolving; its plane
  // "Top" is resolved on first use, and the part has none.
  ComPtr<IOVAssemblyMate> mate;
  ASSERT_NO_FATAL_FAILURE(GetOnlyMate(assembly.get(), mate));
  double offset = 0;
  LONG side = 0;
  EXPECT_EQ(mate->get_Offset(&offset), S_OK);
  EXPECT_EQ(mate->get_Side(&side), S_OK);
  EXPECT_EQ(offset, 0.5);
  EXPECT_EQ(side, 1);
  ComPtr<IOVDispGeoPlane3> plane;
  // PartRecord(3) has no geometry, so "Top" cannot be found when first used and Plane1 fails.
  EXPECT_EQ(mate->get_Plane1(plane.Put()), E_FAIL);
  ComPtr<IOVPlacement> placement;
  // Pl1 fails in the same way.
  EXPECT_EQ(mate->get_Pl1(placement.Put()), E_FAIL);
}

// A part record with its lists as given (geometry, names, attributes) and the
// others empty.
void PartLinks(RecordWriter& w, std::vector<IUnknown*> geometry, std::vector<IUnknown*> named,
               std::vector<IUnknown*> attributes) {
  // Schema 3 layout as in PartFields, but with the geometry, names and attributes lists filled
  // from the arguments.
  w.Reference(nullptr);
  w.Integer(0);
  w.Integer(0);
  w.List(geometry);
  EmptyList(w);
  EmptyList(w);
  // The count comes first; then each element is written with the name "me".
  w.Integer(static_cast<LONG>(named.size()));
  for (IUnknown* element : named) {
    w.Reference(element);
    w.String(u"me");
  }
  EmptyList(w);
  EmptyList(w);
  // Attributes are the last field, which exists only from schema 3 on.
  w.List(attributes);
}

// What a loaded document still holds: its attributes, and its surfaces or
// instances.
std::size_t Holdings(IUnknown* document) {
  // Counts attributes plus surfaces for a part or instances for an assembly. A result of 0 means
  // the document kept nothing from a refused load.
  ComPtr<IEnumUnknown> items;
  ComPtr<IOVAttributeHolder> holder;
  EXPECT_EQ(document->QueryInterface(IID_IOVAttributeHolder, holder.PutVoid()), S_OK);
  EXPECT_EQ(holder->EnumAllAttributes(items.Put()), S_OK);
  std::size_t count = Drain(items.get()).size();
  // Clears items before the second enumerator is put into it.
  items = {};
  // A part answers IOVPartContents and an assembly answers IOVAssemblyContents. If neither
  // answers, items stays null and adds nothing.
  if (ComPtr<IOVPartContents> part; SUCCEEDED(document->QueryInterface(IID_IOVPartContents, part.PutVoid()))) {
    EXPECT_EQ(part->EnumSurfaces(items.Put()), S_OK);
  } else if (ComPtr<IOVAssemblyContents> assembly;
             SUCCEEDED(document->QueryInterface(IID_IOVAssemblyContents, assembly.PutVoid()))) {
    EXPECT_EQ(assembly->EnumInstances(items.Put()), S_OK);
  }
  return count + Drain(items.get()).size();
}

// A graph may link a document back to itself, directly or through its
// instances, or close a ring among the objects inside it. No release would
// ever break such a ring: the load is refused, and the document lets go of
// everything the graph gave it (the sanitizers see any ring left behind).
TEST_F(DocumentFileTest, GraphsThatLinkBackIntoThemselvesAreRefused) {
  using Make = std::function<ComPtr<IUnknown>(IUnknown*& root)>;
  const auto assemblyOf = [](ComPtr<IUnknown> instance) {
    return MakeRecord(CLSID_OVAssembly, 3, [instance](RecordWriter& w) { AssemblyFields(w, 3, {instance.get()}, {}); });
  };
  // An instance whose part is whatever *part points at when it is saved.
  const auto instanceOf = [](IUnknown* const* part) {
    // The part is read through *part when the record is written, not when it is made. So it can
    // point at a record created after this call.
    return MakeRecord(CLSID_OVInstance, 1, [part](RecordWriter& w) {
      // A null placement; only the part link matters here.
      w.Reference(nullptr);
      w.Reference(*part);
    });
  };
  const struct {
    const char* name;
    CLSID clsid;
    Make make;
  } cases[] = {
      {"a part among its own geometry", CLSID_OVPart,
       [](IUnknown*& root) {
         // root is captured by reference. It is still null when make runs and is set to the record
         // itself before writing, so the record ends up in its own geometry list.
         return MakeRecord(CLSID_OVPart, 3, [&root](RecordWriter& w) { PartLinks(w, {root}, {}, {}); });
       }},
      {"a part naming itself", CLSID_OVPart,
       [](IUnknown*& root) {
         return MakeRecord(CLSID_OVPart, 3, [&root](RecordWriter& w) { PartLinks(w, {}, {root}, {}); });
       }},
      {"a part among its own attributes", CLSID_OVPart,
       [](IUnknown*& root) {
         return MakeRecord(CLSID_OVPart, 3, [&root](RecordWriter& w) { PartLinks(w, {}, {}, {root}); });
       }},
      {"an assembly holding an instance of itself", CLSID_OVAssembly,
       [&](IUnknown*& root) { return assemblyOf(instanceOf(&root)); }},
      {"an assembly inside an assembly holding an instance of itself", CLSID_OVAssembly,
       [&](IUnknown*&) {
         // The pointer cell lives on the heap because the outer record's writer keeps a copy. It
         // must outlive this lambda until the document is written.
         auto inner = std::make_shared<IUnknown*>(nullptr);
         // The nested assembly's instance reads its part from *inner, which is then set to the
         // nested assembly itself. This closes a ring that does not pass through the root.
         auto nested = assemblyOf(instanceOf(inner.get()));
         *inner = nested.get();
         // The outer assembly only links to the ring and is not part of it. Capturing nested and
         // inner keeps both alive until writing.
         return assemblyOf(MakeRecord(CLSID_OVInstance, 1, [nested, inner](RecordWriter& w) {
           w.Reference(nullptr);
           w.Reference(nested.get());
         }));
       }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // make runs while root is still null; it is set right after.
    IUnknown* root = nullptr;
    const ComPtr<IUnknown> record = c.make(root);
    // Set before WriteDocument, the only point where the writers read it.
    root = record.get();
    const std::string path = PathOf("ring" + std::to_string(n++) + ".ovp");
    WriteDocument(path, c.clsid, record.get());
    // Both classes are loaded through IOVParts, which the part and the assembly both answer.
    auto document = Create<IOVParts>(c.clsid);
    EXPECT_EQ(document->LoadFrom(BstrText(path).get()), E_FAIL);
    // Shows the refused load released everything it took from the graph.
    EXPECT_EQ(Holdings(document.get()), 0u);
  }
}

}  // namespace
}  // namespace ov::part::testing
