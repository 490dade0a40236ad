// The dispatch tables of the appearance server's dual interfaces, with the
// help string a type library browser shows for each property.
#include "kernel/appearance_interfaces.h"

// IOVRawVrml exposes one property, CODE, as a put entry and a get entry that share the name, the
// dispatch id and the help string a type library browser shows.
template <>
const ov::DispInterfaceInfo &ov::DispatchTraits<IOVRawVrml>::Info() {
  namespace id = dispid::IOVRawVrml;
  // A function-local static: it is built once, on the first call, and kept for the life of the
  // program, so the reference returned stays valid for every caller.
  static const DispInterfaceInfo info{
      IID_IOVRawVrml,
      "IOVRawVrml",
      {
          Described(DispPut<&IOVRawVrml::put_CODE>("CODE", id::CODE),
                    "Vrml code"),
          Described(DispGet<&IOVRawVrml::get_CODE>("CODE", id::CODE),
                    "Vrml code"),
      }};
  return info;
}

// Six properties, each listed as a put entry followed by a get entry under one name and dispatch
// id, twelve entries in all, in the same order as MaterialAspect declares them.
template <>
const ov::DispInterfaceInfo &
ov::DispatchTraits<IOVMaterialAspectDefinition>::Info() {
  namespace id = dispid::IOVMaterialAspectDefinition;
  using I = IOVMaterialAspectDefinition;
  static const DispInterfaceInfo info{
      IID_IOVMaterialAspectDefinition,
      "IOVMaterialAspectDefinition",
      {
          Described(DispPut<&I::put_ambientIntensity>("ambientIntensity",
                                                      id::ambientIntensity),
                    "Ambient Intensity"),
          Described(DispGet<&I::get_ambientIntensity>("ambientIntensity",
                                                      id::ambientIntensity),
                    "Ambient Intensity"),
          Described(
              DispPut<&I::put_diffuseColor>("diffuseColor", id::diffuseColor),
              "Diffuse Color"),
          Described(
              DispGet<&I::get_diffuseColor>("diffuseColor", id::diffuseColor),
              "Diffuse Color"),
          Described(DispPut<&I::put_emissiveColor>("emissiveColor",
                                                   id::emissiveColor),
                    "Emissive Color"),
          Described(DispGet<&I::get_emissiveColor>("emissiveColor",
                                                   id::emissiveColor),
                    "Emissive Color"),
          Described(DispPut<&I::put_shininess>("shininess", id::shininess),
                    "Shininess"),
          Described(DispGet<&I::get_shininess>("shininess", id::shininess),
                    "Shininess"),
          Described(DispPut<&I::put_specularColor>("specularColor",
                                                   id::specularColor),
                    "Specular Color"),
          Described(DispGet<&I::get_specularColor>("specularColor",
                                                   id::specularColor),
                    "Specular Color"),
          Described(
              DispPut<&I::put_transparency>("transparency", id::transparency),
              "Transparency"),
          Described(
              DispGet<&I::get_transparency>("transparency", id::transparency),
              "Transparency"),
      }};
  return info;
}

// Three properties, the url and the two repeat flags, each again as a put and a get entry with
// matching help strings.
template <>
const ov::DispInterfaceInfo &ov::DispatchTraits<IOVImageTexture>::Info() {
  namespace id = dispid::IOVImageTexture;
  using I = IOVImageTexture;
  // Only the two flags name VT_BOOL; VARIANT_BOOL is the same C++ type as short, so the method
  // signature alone does not tell a boolean from a short.
  static const DispInterfaceInfo info{
      IID_IOVImageTexture,
      "IOVImageTexture",
      {
          Described(DispPut<&I::put_url>("url", id::url), "Url"),
          Described(DispGet<&I::get_url>("url", id::url), "Url"),
          Described(DispPut<&I::put_repeatS, VT_BOOL>("repeatS", id::repeatS),
                    "RepeatS"),
          Described(DispGet<&I::get_repeatS, VT_BOOL>("repeatS", id::repeatS),
                    "RepeatS"),
          Described(DispPut<&I::put_repeatT, VT_BOOL>("repeatT", id::repeatT),
                    "RepeatT"),
          Described(DispGet<&I::get_repeatT, VT_BOOL>("repeatT", id::repeatT),
                    "RepeatT"),
      }};
  return info;
}
