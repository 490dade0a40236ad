// Writes the starting corpus of every fuzz target, each file made by the
// system's own code: compound files written through the storage functions,
// graphs and solids saved through the persistence service, geometry records
// saved by the geometry classes, registry text exported from a tree, image
// files written by the test image writers and libpng.
//
//   seed_writer SEEDS           one folder per target under SEEDS
//   seed_writer --reproducers R the hostile inputs kept as reproducers under R
//                               (committed in fuzz/reproducers; written again
//                               only to remake them)
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../kernel/geometry/geometry_classes.h"
#include "catia_testing/acceptance_models.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/conversion_builders.h"
#include "catia_testing/entity_builders.h"
#include "cube_builder.h"
#include "fuzz_support.h"
#include "kernel/appearance_interfaces.h"
#include "kernel/attribute_holder.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/kernel_ids.h"
#include "kernel/part_interfaces.h"
#include "kernel/persist_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "platform/registry_tree.h"
#include "platform/storage.h"
#include "testing/image_files.h"
#include "testing/test_node.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;
using Bytes = std::vector<BYTE>;
namespace fs = std::filesystem;

// Root folder for every seed. It is set from the last command-line argument before any seed
// function runs, and each target gets its own subfolder under it.
fs::path gRoot;

// Writes one seed file into gRoot/target, creating the folders first. The file is truncated, so
// running the writer again replaces a seed rather than appending to it.
void Put(const std::string& target, const std::string& name, const Bytes& bytes) {
  const fs::path folder = gRoot / target;
  fs::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Reports a failed call as a finding. FAILED tests only the HRESULT's severity bit, so success
// codes such as S_FALSE pass.
void Check(HRESULT hr, const char* what) {
  if (FAILED(hr)) ov::fuzz::Finding(std::string("seed writer: ") + what + " failed");
}

template <class I = IUnknown>
ComPtr<I> Create(const CLSID& clsid) {
  ComPtr<I> object;
  Check(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, ov::IidOf<I>(), object.PutVoid()), "CoCreateInstance");
  return object;
}

// Fills bytes with seed + 7i, keeping only the low byte. Seed 1 gives 1, 8, 15, … and at i = 37
// the sum 260 wraps to 4.
Bytes Pattern(std::size_t size, int seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<BYTE>(seed + i * 7);
  return bytes;
}

// ---- Compound files ---------------------------------------------------------------

Bytes FileBytes(const std::string& path) {
  // Reads the whole file in binary mode. A file that cannot be opened gives an empty vector.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Creates the stream or replaces an existing one of that name, then writes all of bytes to it. The
// stream is released when the function returns.
void PutStream(IStorage& storage, const char16_t* name, const Bytes& bytes) {
  ComPtr<IStream> stream;
  Check(storage.CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.Put()),
        "CreateStream");
  ULONG written = 0;
  Check(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), "Write");
}

// Both compound seeds are built in one scratch file. STGM_CREATE makes the second StgCreateDocfile
// replace the first. Each block ends, releasing the root storage, before FileBytes reads the file
// back.
void CompoundSeeds() {
  const std::string path = ov::fuzz::ScratchFolder() + "/seed.stg";
  const std::u16string name(path.begin(), path.end());
  // With STGM_TRANSACTED nothing reaches the file until Commit, so every block commits before it
  // closes.
  const DWORD mode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;
  {
    ComPtr<IStorage> root;
    Check(StgCreateDocfile(name.c_str(), mode, 0, root.Put()), "StgCreateDocfile");
    Check(root->Commit(STGC_DEFAULT), "Commit");
  }
  // A docfile holding only its root storage, with no streams.
  Put("compound_read_fuzz", "empty-storage", FileBytes(path));
  {
    ComPtr<IStorage> root;
    Check(StgCreateDocfile(name.c_str(), mode, 0, root.Put()), "StgCreateDocfile");
    Check(WriteClassStg(root.get(), CLSID_OVSolid), "WriteClassStg");
    // The 100-byte stream falls below the compound-file mini-stream cutoff of 4096 bytes, and the
    // 5000-byte stream lies above it. The seed therefore covers both kinds of sector chain.
    PutStream(*root.get(), u"Small", Pattern(100, 1));
    PutStream(*root.get(), u"Large", Pattern(5000, 2));
    ComPtr<IStorage> sub;
    Check(root->CreateStorage(u"Sub", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, sub.Put()),
          "CreateStorage");
    PutStream(*sub.get(), u"Inner", Pattern(10, 3));
    // Nests storages two deep and ends with a zero-length stream.
    ComPtr<IStorage> deeper;
    Check(sub->CreateStorage(u"Deeper", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, deeper.Put()),
          "CreateStorage");
    PutStream(*deeper.get(), u"Empty", {});
    // Sub and Deeper are not opened transacted, so their changes join root's pending transaction.
    // This single commit writes all of them.
    Check(root->Commit(STGC_DEFAULT), "Commit");
  }
  Put("compound_read_fuzz", "streams-and-storages", FileBytes(path));
}

// Operation sequences for the writer target; any bytes are a valid program, so
// these only start the fuzzer off with a few of each kind of step.
void WriterSeeds() {
  Put("compound_write_fuzz", "direct-create-write", {0, 0, 0, 0, 0, 0, 2, 0, 0, 10, 0, 200, 0, 7, 8, 0, 0});
  Put("compound_write_fuzz", "transacted-commit-revert",
      {1, 1, 0, 0, 1, 0, 0, 1, 0, 1, 0, 2, 1, 0, 0, 0, 0x90, 0x11, 5, 6, 0, 0, 5, 0, 0, 1, 0, 7, 8, 0, 0});
  // Uses a fixed seed, and std::mt19937's output is fixed by the standard. The four random
  // programs, of 32, 80, 128 and 176 bytes, are the same on every run. Each 32-bit draw is cut to
  // its low byte.
  std::mt19937 random(20240611);
  for (int i = 0; i < 4; ++i) {
    Bytes program(32 + 48 * static_cast<std::size_t>(i));
    for (BYTE& b : program) b = static_cast<BYTE>(random());
    Put("compound_write_fuzz", "random-" + std::to_string(i), program);
  }
}

// ---- Graphs -----------------------------------------------------------------------

Bytes Saved(IUnknown* root) {
  // Saves the graph under root through a fresh persistence object into a memory stream and returns
  // the stream's bytes.
  auto stream = ComObject<ov::testing::MemoryStream>::Create();
  Check(Create<IOVPersistB>(CLSID_OVPersist)->Save(stream.get(), root), "Save");
  return stream->bytes();
}

// Owns one VARIANT. VariantClear in the destructor releases whatever the variant holds: a BSTR, an
// interface reference or a SAFEARRAY.
struct Value {
  VARIANT v;
  Value() { VariantInit(&v); }
  ~Value() { VariantClear(&v); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
};

// fill must set the member that matches vt. The variant is cleared when Append returns, so fill
// hands over a reference or allocation that is released there.
void Append(ITestNode* bag, VARTYPE vt, auto&& fill) {
  Value value;
  value.v.vt = vt;
  fill(value.v);
  Check(bag->Append(value.v), "Append");
}

void GraphSeeds() {
  auto root = Create<ITestNode>(CLSID_TestBag);
  auto child = Create<ITestNode>(CLSID_TestBag);
  auto named = Create<ITestNode>(CLSID_TestNamedBag);
  root->SetSchema(3);
  Append(root.get(), VT_I4, [](VARIANT& v) { v.lVal = -5; });
  Append(root.get(), VT_R8, [](VARIANT& v) { v.dblVal = 2.5; });
  Append(root.get(), VT_BSTR, [](VARIANT& v) { v.bstrVal = SysAllocString(u"text"); });
  Append(root.get(), VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; });
  Append(root.get(), VT_CY, [](VARIANT& v) { v.cyVal.int64 = 123456; });
  // Adds a reference to balance the Release that VariantClear performs on the temporary variant.
  Append(root.get(), VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = child.get(); child->AddRef(); });
  Append(root.get(), VT_UNKNOWN, [](VARIANT& v) { v.punkVal = nullptr; });
  // Child names root back, making the cycle root → child → root.
  Append(child.get(), VT_UNKNOWN, [&](VARIANT& v) { v.punkVal = root.get(); root->AddRef(); });
  // QueryInterface stores an added reference in pdispVal, which VariantClear releases later.
  Append(child.get(), VT_DISPATCH, [&](VARIANT& v) { named->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&v.pdispVal)); });
  auto point = Create(CLSID_OVGeoPoint3);
  Append(named.get(), VT_ARRAY | VT_UNKNOWN, [&](VARIANT& v) {
    // SafeArrayPutElement adds a reference to each interface it stores. Destroying the array in
    // VariantClear releases them. The array holding root makes a second cycle: root → child →
    // named → root.
    v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
    LONG i = 0;
    SafeArrayPutElement(v.parray, &i, point.get());
    i = 1;
    SafeArrayPutElement(v.parray, &i, root.get());
  });
  Append(named.get(), VT_ARRAY | VT_I4, [](VARIANT& v) {
    v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    // Each element is written from its own index, so the array holds 0, 1, 2.
    for (LONG i = 0; i < 3; ++i) SafeArrayPutElement(v.parray, &i, &i);
  });
  Put("graph_fuzz", "bags", Saved(root.get()));
  // A bag with nothing appended, saved alone.
  Put("graph_fuzz", "single-bag", Saved(Create(CLSID_TestBag).get()));
  // Emptying the bags breaks both cycles. Without this the three objects would keep one another
  // alive after their ComPtrs go.
  for (ITestNode* bag : {root.get(), child.get(), named.get()}) bag->Clear();  // the bags form cycles
}

// ---- Geometry records ---------------------------------------------------------------

#define OV_SEED_CLASS_ID(name, ...) CLSID_##name,
const CLSID kGeometryClasses[] = {OV_GEOMETRY_CLASSES(OV_SEED_CLASS_ID)};
#undef OV_SEED_CLASS_ID

// Each class's record as a new object saves it; the first byte picks the class.
void GeometrySeeds() {
  for (std::size_t i = 0; i < std::size(kGeometryClasses); ++i) {
    auto record = Create<IPersistStream>(kGeometryClasses[i]);
    auto stream = ComObject<ov::testing::MemoryStream>::Create();
    // Classes whose fresh object cannot save are left out. Their index then simply has no seed.
    if (FAILED(record->Save(stream.get(), TRUE))) continue;  // a class with no default shape to save
    // The class index leads the record, followed by the saved bytes.
    Bytes bytes{static_cast<BYTE>(i)};
    bytes.insert(bytes.end(), stream->bytes().begin(), stream->bytes().end());
    Put("geometry_fuzz", "class-" + std::to_string(i), bytes);
  }
}

// ---- Solids ------------------------------------------------------------------------

ov::topology::testing::Cube RealCube() {
  // Builds the cube through this process's servers. The generic factory comes first, then a point
  // factory that sets the coordinates, then makers for 3D lines, 2D lines and planes. Those makers
  // ignore their index, so every edge curve, parameter curve and face surface is a default object
  // of its class.
  return ov::topology::testing::BuildCube({
      [](const CLSID& clsid) { return Create(clsid); },
      [](double x, double y, double z) {
        auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
        double xyz[3] = {x, y, z};
        Check(point->set_COORD(xyz), "set_COORD");
        return ComPtr<IUnknown>(point.get());
      },
      [](int) { return Create(CLSID_OVGeoLine3); },
      [](int) { return Create(CLSID_OVGeoLine2); },
      [](int) { return Create(CLSID_OVGeoPlane3); },
  });
}

// Returns the entity's attribute holder; Check reports an entity without one.
ComPtr<IOVAttributeHolder> Holder(IUnknown* entity) {
  ComPtr<IOVAttributeHolder> holder;
  Check(entity->QueryInterface(IID_IOVAttributeHolder, holder.PutVoid()), "IOVAttributeHolder");
  return holder;
}

void TopologySeeds() {
  auto cube = RealCube();
  auto tolerance = Create(CLSID_OVToleranceAttr);
  // Gives the first face a tolerance attribute so the cube seed also carries an attribute record.
  Check(Holder(cube.faces[0].get())->AddAttribute(tolerance.get()), "AddAttribute");
  Put("topology_fuzz", "cube", Saved(cube.solid.get()));
  // A solid with no topology at all.
  Put("topology_fuzz", "empty-solid", Saved(Create(CLSID_OVSolid).get()));
}

// Solids whose records name an entity as an attribute, as a client can build
// them in memory; loaded from a file, they must not keep the solid alive for
// good. (Records naming an entity as geometry cannot be made this way: the
// setters refuse it.)
void Reproducers() {
  // Each reproducer saves the cube in its current state and then undoes its change. The next one
  // starts again from the plain cube instead of carrying both self-references.
  auto cube = RealCube();
  const auto save = [&](const char* name, auto&& undo) {
    Put("topology_fuzz", name, Saved(cube.solid.get()));
    undo();
  };
  // The face becomes an attribute of itself, a cycle of length one.
  Check(Holder(cube.faces[1].get())->AddAttribute(cube.faces[1].get()), "AddAttribute");
  save("face-among-its-own-attributes", [&] { Holder(cube.faces[1].get())->RemoveAttribute(cube.faces[1].get()); });

  // The loop holds the solid that owns it as an attribute.
  Check(Holder(cube.loops[2].get())->AddAttribute(cube.solid.get()), "AddAttribute");
  save("solid-among-a-loop-attributes", [&] { Holder(cube.loops[2].get())->RemoveAttribute(cube.solid.get()); });
}

// ---- Part documents ---------------------------------------------------------------

// A colour as the material's properties take it: an array of three numbers.
void PutColour(IOVMaterialAspectDefinition& material, double red, double green, double blue) {
  // The Value frees the three-element array after put_diffuseColor returns.
  Value colour;
  colour.v.vt = VT_ARRAY | VT_R8;
  colour.v.parray = SafeArrayCreateVector(VT_R8, 0, 3);
  double rgb[3] = {red, green, blue};
  for (LONG i = 0; i < 3; ++i) Check(SafeArrayPutElement(colour.v.parray, &i, &rgb[i]), "SafeArrayPutElement");
  Check(material.put_diffuseColor(colour.v), "put_diffuseColor");
}

// Every call makes a new material (diffuse 0.8, 0.25, 0.1; shininess 0.5; transparency 0.25). The
// part and the Arm instance therefore each get their own object.
ComPtr<IUnknown> Material() {
  auto material = Create<IOVMaterialAspectDefinition>(CLSID_OVMaterialAspectDefinition);
  PutColour(*material.get(), 0.8, 0.25, 0.1);
  Check(material->put_shininess(0.5), "put_shininess");
  Check(material->put_transparency(0.25), "put_transparency");
  return ComPtr<IUnknown>(material.get());
}

// A part with the cube as its solid, two named planes, a material, an image
// texture and a piece of raw VRML. The texture names the picture that
// document_fuzz keeps beside the documents it loads.
ComPtr<IOVPart> SeedPart() {
  // putref_Solid takes IDispatch, hence the query on the cube's solid. The cube's other local
  // handles go when the function returns.
  auto part = Create<IOVPart>(CLSID_OVPart);
  const auto cube = RealCube();
  ComPtr<IDispatch> solid;
  Check(cube.solid->QueryInterface(IID_IDispatch, solid.PutVoid()), "IDispatch");
  Check(part->putref_Solid(solid.get()), "putref_Solid");
  ComPtr<IOVPartContents> contents;
  Check(part->QueryInterface(IID_IOVPartContents, contents.PutVoid()), "IOVPartContents");
  // The name Top is the one SeedAssembly's mate refers to on both instances.
  for (const char* name : {"Top", "Side"})
    Check(contents->AddGeometry(Create(CLSID_OVGeoPlane3).get(), ov::BstrText(name).get()), "AddGeometry");
  Check(contents->SetUserValue(12), "SetUserValue");
  Check(part->AddAttribute(Material().get()), "AddAttribute");
  auto texture = Create<IOVImageTexture>(CLSID_OVImageTexture);
  Check(texture->put_url(ov::BstrText("texture.bmp").get()), "put_url");
  Check(texture->put_repeatS(VARIANT_TRUE), "put_repeatS");
  Check(part->AddAttribute(texture.get()), "AddAttribute");
  // put_CODE stores its text as given.
  auto vrml = Create<IOVRawVrml>(CLSID_OVRawVrml);
  Check(vrml->put_CODE(ov::BstrText("Info { string \"seed\" }").get()), "put_CODE");
  Check(part->AddAttribute(vrml.get()), "AddAttribute");
  return part;
}

// Two instances of the seed part, Arm and Leg, placed apart (Leg a quarter
// turn about z), with a material on Arm and a mate between their Top planes.
ComPtr<IOVAssembly> SeedAssembly() {
  // Both instances refer to this one part object, each through its own IOVParts query.
  auto part = SeedPart();
  auto assembly = Create<IOVAssembly>(CLSID_OVAssembly);
  ComPtr<IOVAssemblyInstances> instances;
  Check(assembly->get_Instances(instances.Put()), "get_Instances");
  ComPtr<IOVInstance> made[2];
  const double quarterTurn[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 2; ++i) {
    auto placement = Create<IOVPlacementMatrix>(CLSID_OVPlacement);
    // Arm is placed at (0, −1, 0.5) and Leg at (2, −1, 0.5). Only Leg is given the rotation.
    Check(placement->set_Translation(2.0 * i, -1, 0.5), "set_Translation");
    if (i == 1) Check(placement->SetRotation(quarterTurn), "SetRotation");
    ComPtr<IOVParts> parts;
    Check(part->QueryInterface(IID_IOVParts, parts.PutVoid()), "IOVParts");
    Check(instances->Add(ov::BstrText(i == 0 ? "Arm" : "Leg").get(), parts.get(), placement.get(), made[i].Put()),
          "Add");
  }
  Check(Holder(made[0].get())->AddAttribute(Material().get()), "AddAttribute");
  Check(assembly->AddMate(made[0].get(), ov::BstrText("Top").get(), made[1].get(), ov::BstrText("Top").get(), 1, 0.5),
        "AddMate");
  return assembly;
}

// document_fuzz's first byte: bit 0 the class (assembly when set), the rest
// the way in (0 a storage, 1 a file, 2 a bare stream).
void PutDocument(const std::string& name, IUnknown* document, bool assembly) {
  // Worked example of the first byte: the storage seed holds kind, the file seed kind | 2, and the
  // stream seed kind | 4. An assembly's stream seed therefore starts with 1 | 4 = 5.
  const BYTE kind = assembly ? 1 : 0;
  const std::string path = ov::fuzz::ScratchFolder() + "/seed.ovp";
  ComPtr<IPersistFile> file;
  Check(document->QueryInterface(IID_IPersistFile, file.PutVoid()), "IPersistFile");
  // fRemember FALSE keeps the document from adopting the scratch path as its own file name.
  Check(file->Save(ov::Utf8ToUtf16(path).c_str(), FALSE), "Save");
  Bytes stored{kind};
  const Bytes bytes = FileBytes(path);
  stored.insert(stored.end(), bytes.begin(), bytes.end());
  Put("document_fuzz", name + "-storage", stored);
  // The storage and file seeds have identical bytes after the first; only the way in differs.
  stored[0] = static_cast<BYTE>(kind | 2);
  Put("document_fuzz", name + "-file", stored);

  ComPtr<IPersistStream> persist;
  Check(document->QueryInterface(IID_IPersistStream, persist.PutVoid()), "IPersistStream");
  auto stream = ComObject<ov::testing::MemoryStream>::Create();
  // TRUE clears the document's dirty flag, as a normal save would.
  Check(persist->Save(stream.get(), TRUE), "Save");
  Bytes contents{static_cast<BYTE>(kind | 4)};
  contents.insert(contents.end(), stream->bytes().begin(), stream->bytes().end());
  Put("document_fuzz", name + "-stream", contents);
}

void DocumentSeeds() {
  PutDocument("part", SeedPart().get(), false);
  PutDocument("assembly", SeedAssembly().get(), true);
  // The two fresh, empty documents give the loader its smallest valid inputs.
  PutDocument("empty-part", Create(CLSID_OVPart).get(), false);
  PutDocument("empty-assembly", Create(CLSID_OVAssembly).get(), true);
}

// ---- Registry text ------------------------------------------------------------------

void RegistrySeeds() {
  // The tree mixes value kinds: plain strings, a default value (empty name), a DWORD, a string
  // created with a type argument, a multi-string, and a 100-byte value of type 3. Export writes
  // each kind in its own .reg form.
  ov::RegistryTree tree;
  const std::string key = R"(HKEY_CLASSES_ROOT\CLSID\{122EA2B1-61B7-11D0-83B1-444553540000})";
  tree.SetString(key, "", "OVGeoPoint3 Class");
  tree.SetString(key + R"(\InprocServer32)", "ThreadingModel", "both");
  tree.SetValue(R"(HKEY_CURRENT_USER\Software\Orvane)", "Count", ov::RegValue::Dword(42));
  tree.SetValue(R"(HKEY_CURRENT_USER\Software\Orvane)", "Path", ov::RegValue::String("%HOME%\\x", 2));
  tree.SetValue(R"(HKEY_CURRENT_USER\Software\Orvane)", "List", ov::RegValue::MultiString({"a", "b c"}));
  tree.SetValue(R"(HKEY_CURRENT_USER\Software\Orvane)", "Blob", ov::RegValue{3, Bytes(100, 0xAB)});
  // A quote in the value name and a backslash in the data make the exporter escape both.
  tree.SetString(R"(HKEY_LOCAL_MACHINE\Software\Quotes)", "say \"hi\"", "back\\slash");
  const std::string text = tree.Export();
  Put("reg_fuzz", "tree", Bytes(text.begin(), text.end()));
  // Hand-written rather than exported, so it covers text the exporter never emits. That includes a
  // key deletion ([-…]), a value deletion ("old"=-), @ for the default value, and hex(7) and dword
  // data.
  const std::string edits = "REGEDIT4\r\n\r\n[-HKEY_CURRENT_USER\\Software\\Gone]\r\n\r\n"
                            "[HKEY_CURRENT_USER\\Software\\Kept]\r\n\"old\"=-\r\n@=\"default\"\r\n"
                            "\"hex\"=hex(7):61,00,00,00\r\n\"n\"=dword:ffffffff\r\n";
  Put("reg_fuzz", "edits", Bytes(edits.begin(), edits.end()));
}

// ---- Configuration files -------------------------------------------------------

void ConfigSeeds() {
  // The keys seed mixes several line forms: a value followed by "# comment", a line starting with
  // ';', a key given twice (once with a space before '='), a fractional value, and a line with no
  // '='.
  const std::string keys =
      "[CATIA CONF]\nCHOIX_MODEL=1\nCONVERT_PLAN_TO_BSPLINE=0 # comment\n;VISIBILITY=1\n"
      "[MODIFICATION D'ATTRIBUT]\nVISIBILITY=-1\nVISIBILITY =1\nWEIGHT=0.35\nCLIPPING\n"
      "[TRANSFORMATION ENTITES]\nTOLERANCE_3D=1e-9\nQUASIC_TO_BSPLINE=1\nPLANCATIA_TO_UNIFORM=1\n";
  Put("config_fuzz", "keys", Bytes(keys.begin(), keys.end()));
  // The tables seed uses comma lists, with and without a trailing comma, a negative entry and an
  // a=b mapping line. It spreads them over sections the keys seed does not touch.
  const std::string tables =
      "[FILTRAGE LAYER]\n3,\n-7,\n12\n[FILTRAGE TYPES MEDUSA]\nAB$1,LONGNAME\n[TRANSFORMATION CARACTERE]\n@a=b\n"
      "[LECTURE MEDUSA]\nFICHIER_CODE_DAT=code.dat\nTOLERANCE_ARCS=0\n[ECRITURE DXF]\nMAX_COULEUR=2\n1,2,3=4\n"
      "[ASSOCIATION]\nNB_COULEUR_EPAISSEUR=1\n7=0.35\n[HACHURE CATIA]\n3,7,1.5,2,0.25\n25,1,1,1,1\n"
      "[CORRESP COULEUR CATIA]\n9,8,7,6,5,4,3,\n[GRAPHISM TEXT CATIA]\n2,5,1.5,2.5,0.5\n"
      "[LECTURE DXF]\nNOM_CARTOUCHE=A4\n[EUREKA CONF]\nDEBUG=1\n";
  Put("config_fuzz", "tables", Bytes(tables.begin(), tables.end()));
}


// ---- Setup scripts and endpeek's command lines ------------------------------

void SetupScriptSeeds() {
  // The script gives each keyword at least one well-formed line. It ends with a lowercase keyword,
  // an unknown keyword and a CR LF line.
  const std::string script =
      "InstallerLanguage 1.5\nAppName \"Demo Product\" DM 4\n"
      "TestOS 5.1.2600.2.Service Pack 2=Windows XP|5.0.2195.2.=Windows 2000\n"
      "SetDirAs 4 \"marker.txt\" \"C:\\Program Files\\Orvane\" \"Main directory\"\n"
      "SetDirSameAs 5 Demo 4\n"
      "File 5 x 2004/01/01-00:00 1 0 0 x 1 bin\\DMnodes.dll\n"
      "File 11 x 2003/12/31-23:59 2 5 7 x 0 \"common lib.dll\"\n"
      "DeleteFile 5 x DMold.txt\n"
      "SetEnv PATH \"%PATH%;%RootDir[6]%\\bin\"\nAddPath LIB \"C:\\Lib;%LIB%\"\n"
      "ODBC \"Demo Data\" \"Microsoft Access Driver (*.mdb)\" 5 data.mdb \"Demo\"\n"
      "Menu Orvane\nLink \"Orvane\\Demo\" DMtool.exe 5\nexecute readme.txt 5\n"
      "PackageInstall Runtime setup.exe x /q\nPackageDownload Driver http://example.com/d x x\n"
      "CheckSolidWorks 2001 Plus\nfile lower case\nUnknown keyword\n\r\n";
  Put("setup_script_fuzz", "script", Bytes(script.begin(), script.end()));
  // The quotes seed contains empty quoted fields, a run of three quotes, an unterminated quote,
  // and a line of 2100 characters.
  const std::string quotes = "AppName \"\" \"\"  4\nFile 4 x \"\"\"  9\nSetEnv \"unterminated\n" +
                             std::string(2100, 'x') + "\n";
  Put("setup_script_fuzz", "quotes-and-a-long-line", Bytes(quotes.begin(), quotes.end()));
}

void EndpeekSeeds() {
  // Fields are separated by zero bytes. The 300 bytes after them wrap through every byte value
  // once and then 0 to 43 again.
  std::string tail = std::string("2") + '\0' + "80" + '\0' + "@" + '\0';
  for (int i = 0; i < 300; ++i) tail.push_back(static_cast<char>(i));
  Put("endpeek_fuzz", "tail", Bytes(tail.begin(), tail.end()));
  const std::string whole = std::string(" 3") + '\0' + "+7x" + '\0' + "@" + '\0' + "short";
  Put("endpeek_fuzz", "whole-file", Bytes(whole.begin(), whole.end()));
  // The same layout as the tail seed but with a negative first field. The usage seed gives only
  // one field.
  const std::string refused = std::string("-2") + '\0' + "80" + '\0' + "@" + '\0';
  Put("endpeek_fuzz", "negative", Bytes(refused.begin(), refused.end()));
  const std::string usage = std::string("1") + '\0';
  Put("endpeek_fuzz", "usage", Bytes(usage.begin(), usage.end()));
}

// ---- Tessellator contours -----------------------------------------------------

// The layout tesselator_fuzz decodes: a header byte, then (u, v) a point, a
// 0xFF first byte between contours when the header asks for several.
Bytes Contours(BYTE header, const std::vector<std::vector<std::pair<BYTE, BYTE>>>& contours) {
  // A separator goes before every contour except the first, detected by the buffer being longer
  // than the header. Contours(5, {{{1,2}}, {{3,4}}}) gives 5, 1, 2, 0xFF, 0, 3, 4. An empty first
  // contour would leave the second without a separator.
  Bytes bytes{header};
  for (const auto& contour : contours) {
    if (bytes.size() > 1) bytes.insert(bytes.end(), {0xFF, 0});
    for (const auto& [u, v] : contour) bytes.insert(bytes.end(), {u, v});
  }
  return bytes;
}

void TesselatorSeeds() {
  // Teeth [2k+1, 2k+2] x [1, 10] on a base: late ears long and thin.
  std::vector<std::pair<BYTE, BYTE>> comb{{0, 0}, {21, 0}, {21, 1}};
  // The base runs right to (21, 0) and up to (21, 1). Teeth are added from k = 9 (u 19–20) down to
  // k = 0 (u 1–2), so the outline travels leftwards over the teeth and winds counterclockwise,
  // with 3 + 40 = 43 points.
  for (int k = 9; k >= 0; --k) {
    const auto u0 = static_cast<BYTE>(2 * k + 1), u1 = static_cast<BYTE>(2 * k + 2);
    comb.insert(comb.end(), {{u1, 1}, {u1, 10}, {u0, 10}, {u0, 1}});
  }
  Put("tesselator_fuzz", "comb", Contours(63, {comb}));
  // The same comb with header bit 64 also set.
  Put("tesselator_fuzz", "flat-comb", Contours(63 | 64, {comb}));
  // A crossing star of repeats, near repeats (top bit of v) and collinear runs.
  Put("tesselator_fuzz", "lattice",
      Contours(5, {{{0, 0}, {5, 0}, {5, 0x83}, {2, 3}, {3, 5}, {0, 5}, {2, 3}, {0, 0x82}, {4, 1}, {0, 0}}}));
  // An outer square with two holes, one touching it, as a client hands them in.
  Put("tesselator_fuzz", "holes",
      Contours(128 | 20, {{{0, 0}, {20, 0}, {20, 20}, {0, 20}},
                          {{2, 2}, {2, 5}, {5, 5}, {5, 2}},
                          {{0, 10}, {3, 12}, {3, 8}},
                          {{8, 8}, {8, 9}, {9, 9}, {9, 8}}}));
}

// ---- Automation calls ------------------------------------------------------------

// dispatch_fuzz's inputs: a class byte, then calls (object, member, a value a
// argument). One a class, with the same calls, which the fuzzer varies.
void DispatchSeeds() {
  // Writes 48 seeds, one per class byte 0 to 47. Each is 1 + 12 × 8 = 97 bytes, and the second
  // byte of each call is the call's index, 0 to 11.
  for (int k = 0; k < 48; ++k) {
    Bytes bytes{static_cast<BYTE>(k)};
    for (int call = 0; call < 12; ++call) bytes.insert(bytes.end(), {0, static_cast<BYTE>(call), 2, 1, 4, 3, 8, 2});
    Put("dispatch_fuzz", "class-" + std::to_string(k), bytes);
  }
}

// ---- CATIA version 4 files ------------------------------------------------------

namespace catia = ov::catia_testing;

// seed scales two entries of the first two coefficient rows and the last entry of the third.
// Successive arcs of one spline are therefore distinct.
catia::SplineArc CubicArc(double seed) {
  catia::SplineArc a;
  a.c[0] = {seed, 2, 3, 0};
  a.c[1] = {4 * seed, -1, 0, 0};
  a.c[2] = {0, 0, 0, seed};
  return a;
}

// last is set to the arc count, and the arcs are seeded 1, 2, … arcs.
catia::SplineSpec Spline(int arcs) {
  catia::SplineSpec s;
  s.last = arcs;
  for (int i = 0; i < arcs; ++i) s.arcs.push_back(CubicArc(i + 1));
  return s;
}

catia::NurbsSpec Nurbs() {
  catia::NurbsSpec n;
  n.multiplicities = {3, 1, 3};
  n.knots = {0, 1, 2};
  // The points are (i, i², −i): (0,0,0), (1,1,−1), (2,4,−2), (3,9,−3). Only the second point is
  // weighted 2.
  for (int i = 0; i < 4; ++i) n.points.push_back({double(i), double(i * i), -double(i)});
  n.weights = {1, 2, 1, 1};
  return n;
}

catia::SurfaceSpec PatchGrid() {
  catia::SurfaceSpec s;
  // Two patches, both copies of the same p, each with ndu 2 and ndv 3.
  s.nu = 2;
  catia::PatchSpec p;
  p.ndu = 2;
  p.ndv = 3;
  p.c[0] = {0, 1, 0, 0, 0, 0};
  p.c[1] = {0, 0, 0, 0, 1, 0};
  p.c[2] = {0, 0, 0, 2, 0, 0};
  s.patches = {p, p};
  return s;
}

// A face on `support` bounded by a triangle in its parameters, with the arc
// counts written (they may disagree with the three arcs).
catia::Handle TriangleFace(catia::ModelWriter& w, catia::Handle support, const std::vector<int>& counts) {
  // The corners lie inside the unit square. Each arc's rows are corner i and the step to corner
  // i+1. The first arc has rows {0.1, 0.8} and {0.1, 0}.
  const double p[3][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.5, 0.9}};
  std::vector<catia::Handle> arcs;
  for (int i = 0; i < 3; ++i) {
    catia::SplineSpec s;
    catia::SplineArc arc;
    const auto& a = p[i];
    const auto& b = p[(i + 1) % 3];
    arc.c[0] = {a[0], b[0] - a[0]};
    arc.c[1] = {a[1], b[1] - a[1]};
    s.arcs = {arc};
    arcs.push_back(catia::AddBoundaryArc(w, support, s));
  }
  // counts is passed through unchanged, so a face seed can state more or fewer arcs than the three
  // it has.
  return catia::AddBoundedFace(w, arcs, counts);
}

// The host's import: the add-in's options as "Name=Value" lines, a "--"
// line, then the file.
void PutHostImport(const std::string& name, const std::string& options, const Bytes& file) {
  // Empty options still get the "--" line. Without it the host target would take the whole input
  // as the file, not just the bytes after the header.
  const std::string head = options + "--\n";
  Bytes bytes(head.begin(), head.end());
  bytes.insert(bytes.end(), file.begin(), file.end());
  Put("host_import_fuzz", name, bytes);
}

// The reader's seeds, and the whole import's.
Bytes PutModel(const std::string& name, catia::ModelWriter& w) {
  // A container holding one model under name. The same bytes seed the reader, the whole import and
  // the host import on default options. They are returned for further host seeds with options.
  const Bytes file = catia::WriteContainer({w.Entry(name)});
  Put("catia_fuzz", name, file);
  Put("import_fuzz", name, file);
  PutHostImport(name, "", file);
  return file;
}

void CatiaSeeds() {
  constexpr double kMatrix[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 10, 20, 30};
  {
    catia::ModelWriter w;
    catia::AddPoint(w, 1.5, -2, 3.25);
    catia::AddLineCurve(w, {0, 10, {1, 2, 2}, {5, 6, 7}});
    catia::AddPlaneFrame(w, {1, 2, 3}, {0, 1, 0}, {0, 0, 2});
    catia::AddSplineCurve(w, Spline(3));
    catia::AddNurbsCurveData(w, Nurbs());
    const catia::Handle plane = catia::AddPlaneFrame(w, {10, 0, 0}, {0, 1, 0}, {0, 0, 1});
    const double half[7] = {0, 1, 2, 3, 0, 1.5, 3.0};
    catia::AddArc(w, plane, half);
    catia::AddChainedEdge(w, {catia::AddEdgeLine(w, {0, 1, {1, 0, 0}, {}}), catia::AddEdgeSpline(w, Spline(1)),
                              catia::AddArcRecord(w, plane, half)});
    PutModel("wireframe", w);
  }
  {
    catia::ModelWriter w;
    const catia::Handle grid = catia::AddPatchSurface(w, PatchGrid());
    // Built from the same patch grid as the first surface. The analytic section added next is what
    // sets it apart.
    const catia::Handle cylinder = catia::AddPatchSurface(w, PatchGrid());
    catia::AddAnalyticSection(w, cylinder, {7, {1, 2, 3}, {1, 2, 13}, 2.0, 4.0, {1, 0, 0}, 0.0, 6.0});
    const catia::Handle plane = catia::AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const catia::Handle a = TriangleFace(w, grid, {3}), b = TriangleFace(w, plane, {3});
    const catia::Handle c = TriangleFace(w, cylinder, {3});
    // Face a belongs to both the solid and the second skin record, and c to a skin and the same
    // record. Faces are shared between records.
    catia::AddSolid(w, {a, b});
    catia::AddSkin(w, {c});
    catia::AddSkinD(w, {{a}, {b, c}});
    const Bytes file = PutModel("faces-and-solid", w);
    PutHostImport("faces-into-host", "UseOLEDM2SW=0\nGetMaskedEntities=1\n", file);
    PutHostImport("surfaces-converted",
                  "ConvertPlanarSurfaces=1\nConvertAnalyticalSurfaces=1\nUseOLEDMSew=1\n"
                  "Convert3DCurves=1\nKnitGapWidth=0.002\nScaleFactor=25.4\n",
                  file);
    PutHostImport("direct-brep", "UseDirectBREP=1\n", file);
    // The values are INT_MIN, a near-maximal double, a negative gap, non-numeric text and INT_MAX.
    PutHostImport("options-out-of-range",
                  "ConvertPlanarSurfaces=-2147483648\nScaleFactor=1e308\nKnitGapWidth=-1\n"
                  "UseOLEDMReorientate=abc\nUseOLEDM2DCurvesForSW=2147483647\n",
                  file);
  }
  {
    catia::ModelWriter w;
    const catia::Handle detail = w.AddStructural(128);
    catia::AddPoint(w, 1, 2, 3);
    for (double x : {1.0, 2.0}) {
      // Two records under detail, each with a section of three reals, (1, 0, 0) and (2, 0, 0).
      const catia::Handle p = w.Add(1, 0, detail);
      w.at(p).sections = {catia::SectionData{3, w.NewContent().Real(x).Real(0).Real(0).bytes()}};
    }
    // Both dittos use the same matrix, one of the detail and one of the main ring.
    catia::AddDittoOf(w, detail, kMatrix);
    catia::AddDittoOf(w, w.main_ring(), kMatrix);
    PutModel("ditto", w);
  }
  {  // counts that disagree with the data
    catia::ModelWriter w;
    catia::SplineSpec many = Spline(1);
    // Each override contradicts its data. The records claim 30000 stored arcs for one, −4
    // coefficients, 32000 points for four, −1 knots, 1000 patches for two, and degree 40 for 2.
    many.stored_override = 30000;
    catia::AddSplineCurve(w, many);
    catia::SplineSpec wide = Spline(1);
    wide.coefficient_override = -4;
    catia::AddSplineCurve(w, wide);
    catia::NurbsSpec points = Nurbs();
    points.point_override = 32000;
    catia::AddNurbsCurveData(w, points);
    catia::NurbsSpec knots = Nurbs();
    knots.knot_override = -1;
    catia::AddNurbsCurveData(w, knots);
    catia::SurfaceSpec patches = PatchGrid();
    patches.nu_override = 1000;
    const catia::Handle surface = catia::AddPatchSurface(w, patches);
    catia::SurfaceSpec degree = PatchGrid();
    degree.ndu_override = 40;
    catia::AddPatchSurface(w, degree);
    // Arc counts of {5, −2} and {1, 1} for faces that each have three arcs.
    TriangleFace(w, surface, {5, -2});
    TriangleFace(w, surface, {1, 1});
    PutModel("bad-counts", w);
  }
}

// A model whose colour table the header reader fills: one triangle on a plane
// in a solid, and 256 colour words on the root's ring.
Bytes ColouredModel() {
  catia::ModelWriter w;
  std::vector<std::uint16_t> words;
  // Word i is (0x0F3 + 17i) & 0xFFF. Word 0 is 0x0F3, word 1 is 0x104, and word 255 wraps from
  // 0x11E2 to 0x1E2.
  for (int i = 0; i < 256; ++i) words.push_back(static_cast<std::uint16_t>((0x0F3 + 17 * i) & 0xFFF));
  catia::AddColourTable(w, words);
  catia::AddSolid(w, {TriangleFace(w, catia::AddPlaneFrame(w, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}), {3})});
  return catia::WriteContainer({w.Entry("COLOURED")});
}

// The host's import also starts from the acceptance models, on the default
// options and on the options that change the road a model takes.
void HostImportSeeds() {
  // Every acceptance model is seeded on default options. Three are seeded again with the options
  // that change their path through the import.
  for (const std::string& name : catia::AcceptanceModelNames())
    PutHostImport("acceptance-" + name, "", catia::MakeAcceptanceModel(name).file);
  PutHostImport("acceptance-cylinder-analytic", "ConvertAnalyticalSurfaces=1\n",
                catia::MakeAcceptanceModel("cylinder").file);
  PutHostImport("acceptance-box-hole-into-host", "UseOLEDM2SW=0\n", catia::MakeAcceptanceModel("box_hole").file);
  PutHostImport("acceptance-several-sewn", "UseOLEDMSew=1\nUseOLEDMReorientate=0\n",
                catia::MakeAcceptanceModel("several").file);
}

// The twice-in-a-process import starts from the whole import's seeds.
void ReimportSeeds() {
  // Copies whatever import_fuzz holds, so CatiaSeeds must have run first. directory_iterator
  // throws if that folder does not exist, and main's order keeps the two calls in sequence.
  fs::create_directories(gRoot / "reimport_fuzz");
  for (const auto& entry : fs::directory_iterator(gRoot / "import_fuzz"))
    fs::copy_file(entry.path(), gRoot / "reimport_fuzz" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  Put("reimport_fuzz", "coloured", ColouredModel());
}

// ---- Image files ------------------------------------------------------------------

// image_fuzz's inputs: a control byte (extension, how the picture is drawn,
// whether PNG check sums are made right), then the file.
void PutImage(const std::string& name, BYTE control, const Bytes& file) {
  // In image_fuzz, control % 4 picks the extension and control >> 2 picks the drawing. Example:
  // bmp-8-palette's 8 | 2 = 10 gives the bare name (10 % 4 = 2), how 2 for the path load (drawn
  // partly off the canvas) and how 3 for the file: url load. Bit 4 picks saveState and bit 5
  // leaves PNG check sums unmended.
  Bytes bytes{control};
  bytes.insert(bytes.end(), file.begin(), file.end());
  Put("image_fuzz", name, bytes);
}

// A PNG of width x height samples in libpng's format (and colour map, for a
// format of indexes).
Bytes Png(png_uint_32 format, png_uint_32 width, png_uint_32 height, const void* pixels,
          const void* colormap = nullptr, png_uint_32 colormapEntries = 0) {
  png_image png;
  // libpng's simplified API requires the opaque pointer zeroed and version set before writing.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = width;
  png.height = height;
  png.format = format;
  png.colormap_entries = colormapEntries;
  png_alloc_size_t size = 0;
  // With a null buffer, png_image_write_to_memory only reports the needed size. The second call
  // writes into a buffer of that size. A row stride of 0 means rows are packed.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels, 0, colormap))
    ov::fuzz::Finding("seed writer: libpng cannot size an image");
  Bytes bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, pixels, 0, colormap))
    ov::fuzz::Finding("seed writer: libpng cannot write an image");
  // Trims the buffer to the bytes actually written.
  bytes.resize(size);
  return bytes;
}

// Writes v little-endian, the byte order of every BMP header field.
void PutLe32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

void ImageSeeds() {
  using ov::testing::Rgb;
  const ov::testing::PixelRows rows{{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                    {{0, 0, 0}, {255, 255, 255}, {10, 20, 30}}};
  const Bytes bmp24 = ov::testing::BmpBytes24(rows);
  PutImage("bmp-24", 0, bmp24);
  PutImage("bmp-32", 4, ov::testing::BmpBytes32(rows));
  const Bytes bmp8 = ov::testing::BmpBytes8({{0, 1, 2, 1, 0}, {2, 2, 0, 1, 1}}, {{0, 0, 0}, {200, 100, 0}, {9, 8, 7}});
  PutImage("bmp-8-palette", 8 | 2, bmp8);
  {  // the same image stored top row first
    const Bytes reversed = ov::testing::BmpBytes24({rows[1], rows[0]});
    Bytes topDown = reversed;
    // Offset 22 is the BMP height. Minus two marks the two rows as stored top row first. Control
    // 12 | 16 = 28 picks .bmp, drawing 7 and saveState true.
    PutLe32(topDown, 22, static_cast<std::uint32_t>(-2));
    PutImage("bmp-24-top-down", 12 | 16, topDown);
  }

  const BYTE rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  // Twelve bytes for 2 × 2 RGB. The fourth pixel is black.
  PutImage("png-rgb", 1, Png(PNG_FORMAT_RGB, 2, 2, rgb));
  const BYTE rgba[] = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128, 9, 9, 9, 255};
  // Alpha runs 255, 0, 128, 255, so the image has opaque, clear and half-covered pixels.
  PutImage("png-rgba", 1 | 4, Png(PNG_FORMAT_RGBA, 2, 2, rgba));
  const BYTE grey[] = {0, 64, 128, 192, 255, 32};
  PutImage("png-grey", 3 | 8, Png(PNG_FORMAT_GRAY, 3, 2, grey));
  const std::uint16_t grey16[] = {0, 1000, 40000, 65535};
  // The linear formats take 16-bit samples, hence the uint16_t pixel arrays.
  PutImage("png-grey-16", 2 | 12, Png(PNG_FORMAT_LINEAR_Y, 2, 2, grey16));
  const std::uint16_t rgb16[] = {65535, 0, 0, 0, 65535, 0, 0, 0, 65535, 300, 300, 300};
  PutImage("png-rgb-16", 1 | 16, Png(PNG_FORMAT_LINEAR_RGB, 2, 2, rgb16));
  const BYTE indexes[] = {0, 1, 2, 1, 0, 2};
  const BYTE colormap[] = {0, 0, 0, 250, 10, 10, 10, 250, 10};
  // Six indexes into a three-entry RGB colour map for a 3 × 2 image.
  PutImage("png-palette", 1 | 8, Png(PNG_FORMAT_RGB_COLORMAP, 3, 2, indexes, colormap, 3));

  // Malformed: cut short, a palette larger than 256 colours, pixels past the
  // end, run-length compression, a width of minus one.
  const Bytes png = Png(PNG_FORMAT_RGB, 2, 2, rgb);
  PutImage("png-truncated", 1, Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)));
  Bytes sum = png;
  // Sums the lengths to reach byte 29: 8 signature bytes + 4 length + 4 type + 13 IHDR data bytes
  // = 29, where the IHDR check sum begins.
  sum[29] ^= 1;  // the header's check sum, which the target leaves as it is with 0x20
  PutImage("png-bad-check-sum", 0x20 | 1, sum);
  Bytes colours = bmp8;
  // Offset 46 is biClrUsed, the number of palette colours. Here it claims 300.
  PutLe32(colours, 46, 300);
  PutImage("bmp-too-many-colours", 0, colours);
  Bytes offset = bmp24;
  // Offset 10 is the start of the pixel data. It is set to 4 bytes before the file's end.
  PutLe32(offset, 10, static_cast<std::uint32_t>(bmp24.size() - 4));
  PutImage("bmp-offset-past-pixels", 0, offset);
  Bytes rle = bmp8;
  // Offset 30 is the compression field. A value of 1 (BI_RLE8) is set on pixels that are not
  // run-length coded.
  PutLe32(rle, 30, 1);
  PutImage("bmp-rle", 2, rle);
  Bytes negative = bmp24;
  // Offset 18 is the width, and all bits set read as −1.
  PutLe32(negative, 18, 0xFFFFFFFF);
  PutImage("bmp-negative-width", 0, negative);
}

}  // namespace

int main(int argc, char** argv) {
  // Accepts either exactly one folder or "--reproducers" with one folder. Either way the folder is
  // the last argument.
  const bool reproducers = argc == 3 && std::string(argv[1]) == "--reproducers";
  if (argc != 2 && !reproducers) {
    std::fprintf(stderr, "usage: seed_writer SEEDS | seed_writer --reproducers FOLDER\n");
    return 2;
  }
  gRoot = argv[argc - 1];
  // Loads the servers before any seed function creates objects.
  ov::fuzz::UseServers(
      {"OVPersist.so", "OVGeometry.so", "OVSolid.so", "OVPart.so", "OVMisc.so", "OVPersistTestNodes.so"});
  if (reproducers) {
    // Reproducer mode writes only these three files, each under its target's folder.
    Reproducers();
    Put("compound_read_fuzz", "empty-file", {});
    Put("reimport_fuzz", "coloured-model-imported-twice", ColouredModel());
  } else {
    CompoundSeeds();
    WriterSeeds();
    GraphSeeds();
    GeometrySeeds();
    TopologySeeds();
    RegistrySeeds();
    ConfigSeeds();
    // CatiaSeeds fills import_fuzz, which ReimportSeeds copies next.
    CatiaSeeds();
    ReimportSeeds();
    HostImportSeeds();
    TesselatorSeeds();
    DispatchSeeds();
    ImageSeeds();
    DocumentSeeds();
    SetupScriptSeeds();
    EndpeekSeeds();
  }
  // Every seed function's ComPtrs have been released by now, so COM can be shut down.
  CoUninitialize();
  return 0;
}
