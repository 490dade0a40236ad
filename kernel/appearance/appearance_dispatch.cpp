// The dispatch tables of the appearance server's dual interfaces.
#include "kernel/appearance_interfaces.h"

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVRawVrml>::Info() {
  namespace id = dispid::IOVRawVrml;
  static const DispInterfaceInfo info{IID_IOVRawVrml,
                                      "IOVRawVrml",
                                      {
                                          DispPut<&IOVRawVrml::put_CODE>("CODE", id::CODE),
                                          DispGet<&IOVRawVrml::get_CODE>("CODE", id::CODE),
                                      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVMaterialAspectDefinition>::Info() {
  namespace id = dispid::IOVMaterialAspectDefinition;
  using I = IOVMaterialAspectDefinition;
  static const DispInterfaceInfo info{
      IID_IOVMaterialAspectDefinition,
      "IOVMaterialAspectDefinition",
      {
          Described(DispPut<&I::put_ambientIntensity>("ambientIntensity", id::ambientIntensity), "Ambient Intensity"),
          Described(DispGet<&I::get_ambientIntensity>("ambientIntensity", id::ambientIntensity), "Ambient Intensity"),
          DispPut<&I::put_diffuseColor>("diffuseColor", id::diffuseColor),
          DispGet<&I::get_diffuseColor>("diffuseColor", id::diffuseColor),
          DispPut<&I::put_emissiveColor>("emissiveColor", id::emissiveColor),
          DispGet<&I::get_emissiveColor>("emissiveColor", id::emissiveColor),
          DispPut<&I::put_shininess>("shininess", id::shininess),
          DispGet<&I::get_shininess>("shininess", id::shininess),
          DispPut<&I::put_specularColor>("specularColor", id::specularColor),
          DispGet<&I::get_specularColor>("specularColor", id::specularColor),
          DispPut<&I::put_transparency>("transparency", id::transparency),
          DispGet<&I::get_transparency>("transparency", id::transparency),
      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVImageTexture>::Info() {
  namespace id = dispid::IOVImageTexture;
  using I = IOVImageTexture;
  static const DispInterfaceInfo info{IID_IOVImageTexture,
                                      "IOVImageTexture",
                                      {
                                          DispPut<&I::put_url>("url", id::url),
                                          DispGet<&I::get_url>("url", id::url),
                                          DispPut<&I::put_repeatS, VT_BOOL>("repeatS", id::repeatS),
                                          DispGet<&I::get_repeatS, VT_BOOL>("repeatS", id::repeatS),
                                          DispPut<&I::put_repeatT, VT_BOOL>("repeatT", id::repeatT),
                                          DispGet<&I::get_repeatT, VT_BOOL>("repeatT", id::repeatT),
                                      }};
  return info;
}
