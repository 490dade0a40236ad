// The appearance server's module (OVMisc.so): its classes with their
// registration, its type library and its exports.
#include "kernel/kernel_ids.h"
#include "material_aspect.h"
#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "image_texture.h"
#include "raw_vrml.h"

namespace ov::appearance {

namespace {

// Builds one ClassDescription constant per class from its short name: for OVRawVrml the clsid is
// CLSID_OVRawVrml, the description "OVRawVrml Class", and the program identifiers
// "OVMisc.OVRawVrml.1" and "OVMisc.OVRawVrml".
#define OV_APPEARANCE_CLASS(name, cls, threading)                 \
  constexpr ClassDescription name{.clsid = &CLSID_##cls,          \
                                  .description = #cls " Class",   \
                                  .progId = "OVMisc." #cls ".1",  \
                                  .independentProgId = "OVMisc." #cls, \
                                  .keys = kStandardClassKeys,     \
                                  .threadingModel = threading,    \
                                  .programmable = true};
// The raw VRML class registers the "Both" threading model, while the material and texture classes
// register "Apartment"; the macro is undefined right after, so its name goes no further.
OV_APPEARANCE_CLASS(kRawVrml, OVRawVrml, "Both")
OV_APPEARANCE_CLASS(kMaterial, OVMaterialAspectDefinition, "Apartment")
OV_APPEARANCE_CLASS(kTexture, OVImageTexture, "Apartment")
#undef OV_APPEARANCE_CLASS

// The texture's class-identifier key carries the server's name rather than
// the class's, which its program identifiers keep.
void NameTextureClassKey(RegistryScript& script) { ClassKey(script, CLSID_OVImageTexture).Default("OVMisc Class"); }

// Only the texture entry carries an extra registration step, NameTextureClassKey, which sets its
// class key's default value.
const ClassEntry kClasses[] = {
    MakeClassEntry<RawVrml>(kRawVrml),
    MakeClassEntry<MaterialAspect>(kMaterial),
    MakeClassEntry<ImageTexture>(kTexture, &NameTextureClassKey),
};

// Version 1.0 of the library lists IOVVrml beside the three class interfaces, since the material
// and texture classes also implement it.
const TypeLibraryInfo kTypeLibrary{LIBID_OVMISCLib,
                                   1,
                                   0,
                                   "OVMisc 1.0 Type Library",
                                   {
                                       {IID_IOVRawVrml, "IOVRawVrml"},
                                       {IID_IOVVrml, "IOVVrml"},
                                       {IID_IOVMaterialAspectDefinition, "IOVMaterialAspectDefinition"},
                                       {IID_IOVImageTexture, "IOVImageTexture"},
                                   }};

}  // namespace

}  // namespace ov::appearance

// One module for the whole server, made on the first call and shared by every later caller and by
// the exports.
ov::ComModule& ov::ServerModule() {
  static ComModule module(appearance::kClasses, &appearance::kTypeLibrary, &appearance::kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
