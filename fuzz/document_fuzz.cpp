// Part documents: the input's first byte picks the document class (part or
// assembly) and how the rest is loaded: as a compound file through
// IPersistStorage::Load or IPersistFile::Load, or as a bare "Contents" stream
// through IPersistStream::Load. A document that loads is then used as a
// client would: its lists and collections walked, every name looked up again,
// its attributes written as VRML, its mates resolved, its solids checked,
// boxed, drawn as wire frame and shaded, written as VRML 1.0 and 2.0, saved
// into a new compound file and loaded from it again. Nothing may crash, hang
// or leak, and nothing outside the scratch folder is written.
//
// The documents load and draw with the scratch folder as the current
// directory, which holds a small picture named by kTexture: the seeds' image
// textures name it, so drawing them reaches the picture's conversion.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "evaluate.h"
#include "fuzz_support.h"
#include "kernel/attribute_holder_interfaces.h"
#include "kernel/part_interfaces.h"
#include "kernel/persist_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"
#include "platform/storage.h"
#include "testing/image_files.h"
#include "testing/memory_stream.h"

namespace {

using ov::ComObject;
using ov::ComPtr;

enum class LoadWay { Storage, File, Stream };

constexpr const char* kTexture = "texture.bmp";

void WriteTexture() {
  static const bool written = [] {
    const ov::testing::Rgb red{255, 0, 0}, black{0, 0, 0};
    ov::testing::WriteBytes(ov::fuzz::ScratchFolder() + "/" + kTexture,
                            ov::testing::BmpBytes24({{red, black}, {black, red}}));
    return true;
  }();
  (void)written;
}

template <class I>
ComPtr<I> As(IUnknown* object) {
  ComPtr<I> result;
  if (object) object->QueryInterface(ov::IidOf<I>(), result.PutVoid());
  return result;
}

std::vector<ComPtr<IUnknown>> Drain(IEnumUnknown* items) {
  std::vector<ComPtr<IUnknown>> result;
  IUnknown* item = nullptr;
  ULONG fetched = 0;
  while (items && items->Next(1, &item, &fetched) == S_OK && fetched == 1)
    result.push_back(ComPtr<IUnknown>::Attach(item));
  return result;
}

// A collection as Automation clients walk it: the count, the enumerator, and
// each item looked up again by the name it carries.
template <class Collection>
void WalkCollection(Collection* collection) {
  if (!collection) return;
  LONG count = 0;
  collection->get_Count(&count);
  ComPtr<IUnknown> enumerator;
  if (FAILED(collection->get__NewEnum(enumerator.Put())) || !enumerator) return;
  const ComPtr<IEnumVARIANT> items = As<IEnumVARIANT>(enumerator.get());
  if (!items) return;
  VARIANT item;
  VariantInit(&item);
  ULONG fetched = 0;
  while (items->Next(1, &item, &fetched) == S_OK && fetched == 1) {
    VariantClear(&item);
  }
  for (const char* name : {"", "Arm", "Length"}) {
    VARIANT found;
    VariantInit(&found);
    collection->get_Item(ov::BstrText(name).get(), &found);
    VariantClear(&found);
  }
}

// Every name the document gives the object, looked up again as a plane and
// as a surface when the document is a part.
void LookUpName(IOVParts& document, IUnknown* object) {
  ov::BstrText name;
  if (FAILED(document.GetNameOfElement(object, name.Put()))) return;
  if (const ComPtr<IOVPart> part = As<IOVPart>(&document)) {
    ComPtr<IDispatch> found;
    part->get_Plane(name.get(), found.Put());
    found = {};
    part->get_Geometry(name.get(), found.Put());
  }
}

void WriteAttributes(IUnknown* holder) {
  const ComPtr<IOVAttributeHolder> attributes = As<IOVAttributeHolder>(holder);
  ComPtr<IEnumUnknown> items;
  if (!attributes || FAILED(attributes->EnumAllAttributes(items.Put()))) return;
  for (const ComPtr<IUnknown>& attribute : Drain(items.get())) {
    if (const ComPtr<IOVVrml> vrml = As<IOVVrml>(attribute.get())) {
      ov::BstrText text;
      vrml->ExportVRML(1.0f, text.Put());
    }
  }
}

void ExercisePart(IOVPart& part) {
  const ComPtr<IOVPartContents> contents = As<IOVPartContents>(&part);
  if (!contents) ov::fuzz::Finding("a part answers no IOVPartContents");
  LONG value = 0;
  contents->GetUserValue(&value);
  ComPtr<IUnknown> solid;
  contents->GetSolid(solid.Put());
  ComPtr<IEnumUnknown> items;
  contents->EnumSurfaces(items.Put());
  for (const ComPtr<IUnknown>& surface : Drain(items.get())) {
    LookUpName(part, surface.get());
    ov::fuzz::EvaluateGeometry(surface.get());
  }
  items = {};
  contents->EnumExtraObjects(items.Put());
  Drain(items.get());
  items = {};
  contents->EnumElements(items.Put());
  Drain(items.get());
  ComPtr<IOVPartGeometries> geometries;
  part.get_Geometrys(geometries.Put());
  WalkCollection(geometries.get());
}

void ExerciseMate(IOVAssemblyMate& mate) {
  ComPtr<IOVInstance> first, second;
  mate.get_Is1(first.Put());
  mate.get_Is2(second.Put());
  ComPtr<IOVDispGeoPlane3> plane;
  mate.get_Plane1(plane.Put());
  plane = {};
  mate.get_Plane2(plane.Put());
  ComPtr<IOVPlacement> placement;
  mate.get_Pl1(placement.Put());
  placement = {};
  mate.get_Pl2(placement.Put());
  double offset = 0;
  mate.get_Offset(&offset);
  LONG side = 0;
  mate.get_Side(&side);
  VARIANT_BOOL on = VARIANT_FALSE;
  mate.IsOn(first.get(), &on);
  ComPtr<IUnknown> other;
  mate.OtherArg(second.get(), other.Put());
}

void ExerciseAssembly(IOVAssembly& assembly) {
  const ComPtr<IOVAssemblyContents> contents = As<IOVAssemblyContents>(&assembly);
  if (!contents) ov::fuzz::Finding("an assembly answers no IOVAssemblyContents");
  LONG value = 0;
  contents->GetUserValue(&value);
  ComPtr<IEnumUnknown> items;
  contents->EnumInstances(items.Put());
  for (const ComPtr<IUnknown>& item : Drain(items.get())) {
    LookUpName(assembly, item.get());
    WriteAttributes(item.get());
    const ComPtr<IOVInstance> instance = As<IOVInstance>(item.get());
    if (!instance) continue;
    ComPtr<IOVParts> part;
    instance->get_Part(part.Put());
    if (part) LookUpName(*part.get(), part.get());
    ComPtr<IOVPlacement> placement;
    instance->get_Place(placement.Put());
    if (const ComPtr<IOVPlacementMatrix> matrix = As<IOVPlacementMatrix>(placement.get())) {
      double rotation[9] = {};
      matrix->GetRotation(rotation);
    }
  }
  items = {};
  contents->EnumMates(items.Put());
  for (const ComPtr<IUnknown>& item : Drain(items.get()))
    if (const ComPtr<IOVAssemblyMate> mate = As<IOVAssemblyMate>(item.get())) ExerciseMate(*mate.get());
  items = {};
  contents->EnumElements(items.Put());
  Drain(items.get());
  ComPtr<IOVAssemblyInstances> instances;
  assembly.get_Instances(instances.Put());
  WalkCollection(instances.get());
}

void WriteVrml(IUnknown* document) {
  if (const ComPtr<IOVVrml> vrml = As<IOVVrml>(document)) {
    for (float version : {1.0f, 2.0f}) {
      ov::BstrText text;
      vrml->ExportVRML(version, text.Put());
    }
  }
}

// Saved into a new compound file, which is loaded again into a new document.
void SaveAndReload(IUnknown* document, const CLSID& clsid, const std::u16string& path) {
  const ComPtr<IPersistFile> file = As<IPersistFile>(document);
  if (!file || FAILED(file->Save(path.c_str(), FALSE))) return;
  ComPtr<IPersistFile> again;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPersistFile, again.PutVoid())))
    ov::fuzz::Finding("a document cannot be created");
  again->Load(path.c_str(), 0);
}

void Exercise(IUnknown* document, const CLSID& clsid, const std::u16string& savePath) {
  const ComPtr<IOVParts> parts = As<IOVParts>(document);
  if (!parts) ov::fuzz::Finding("a document answers no IOVParts");
  LookUpName(*parts.get(), document);
  ComPtr<IOVPartsParameters> parameters;
  parts->get_Parameters(parameters.Put());
  WalkCollection(parameters.get());
  ComPtr<IOVPartsEquations> equations;
  parts->get_Equations(equations.Put());
  WalkCollection(equations.get());
  WriteAttributes(document);
  if (const ComPtr<IOVPart> part = As<IOVPart>(document)) ExercisePart(*part.get());
  if (const ComPtr<IOVAssembly> assembly = As<IOVAssembly>(document)) ExerciseAssembly(*assembly.get());
  ov::fuzz::BoxDrawAndCheck(document);
  WriteVrml(document);
  SaveAndReload(document, clsid, savePath);
}

HRESULT Load(IUnknown* document, LoadWay way, std::span<const std::uint8_t> bytes, const std::string& path) {
  if (way == LoadWay::Stream) {
    auto stream = ComObject<ov::testing::MemoryStream>::Create(std::vector<BYTE>(bytes.begin(), bytes.end()));
    const ComPtr<IPersistStream> persist = As<IPersistStream>(document);
    return persist ? persist->Load(stream.get()) : E_NOINTERFACE;
  }
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  const std::u16string name = ov::Utf8ToUtf16(path);
  if (way == LoadWay::File) {
    const ComPtr<IPersistFile> persist = As<IPersistFile>(document);
    return persist ? persist->Load(name.c_str(), 0) : E_NOINTERFACE;
  }
  ComPtr<IStorage> storage;
  const HRESULT opened = StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                        storage.Put());
  if (FAILED(opened)) return opened;
  const ComPtr<IPersistStorage> persist = As<IPersistStorage>(document);
  return persist ? persist->Load(storage.get()) : E_NOINTERFACE;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers(
      {"OVPersist.so", "OVGeometry.so", "OVSolid.so", "OVFacet.so", "OVPart.so", "OVMisc.so", "OVOutside.so"});
  ov::fuzz::InputReader input(data, size);
  const std::uint8_t how = input.Byte();
  const CLSID& clsid = how & 1 ? CLSID_OVAssembly : CLSID_OVPart;
  constexpr LoadWay kWays[] = {LoadWay::Storage, LoadWay::File, LoadWay::Stream};
  const LoadWay way = kWays[(how >> 1) % 3];

  WriteTexture();
  const std::string folder = ov::fuzz::ScratchFolder() + "/document";
  std::filesystem::create_directories(folder);
  {
    const ov::fuzz::InFolder here(ov::fuzz::ScratchFolder());
    ComPtr<IUnknown> document;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, document.PutVoid())))
      ov::fuzz::Finding("a document cannot be created");
    if (SUCCEEDED(Load(document.get(), way, input.Rest(), folder + "/input.ovp")))
      Exercise(document.get(), clsid, ov::Utf8ToUtf16(folder + "/saved.ovp"));
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
