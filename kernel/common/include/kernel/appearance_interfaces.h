#pragma once
// What the kernel asks of appearance attributes while it draws: IOVRenderAspect,
// found by QueryInterface on the objects of an entity's attribute list.
#include "kernel/kernel_ids.h"
#include "platform/dispatch.h"
#include "platform/oleauto.h"

struct IOVRenderAspect : IUnknown {
  // renderer: a DMGLRenderer passed as IUnknown. save non-zero pushes the
  // attribute groups the aspect changes, so RestoreAspect can pop them.
  STDMETHOD(ApplyAspect)(IUnknown* renderer, VARIANT_BOOL save) = 0;
  // Called for the same aspects in the same order as ApplyAspect.
  STDMETHOD(RestoreAspect)(IUnknown* renderer, VARIANT_BOOL restore) = 0;
};
OV_BIND_IID(IOVRenderAspect);

// The appearance server's own dual interfaces. Their dispatch tables live with
// the server; clients call them through the vtable or through Invoke.

// A piece of literal VRML text, handed out unchanged by IOVVrml.
struct IOVRawVrml : IDispatch {
  STDMETHOD(put_CODE)(BSTR newVal) = 0;
  STDMETHOD(get_CODE)(BSTR* pVal) = 0;
};
OV_BIND_IID(IOVRawVrml);

// A material as VRML 1.0 describes one. Colours cross as VARIANTs holding
// arrays of three numbers.
struct IOVMaterialAspectDefinition : IDispatch {
  STDMETHOD(put_ambientIntensity)(double newVal) = 0;
  STDMETHOD(get_ambientIntensity)(double* pVal) = 0;
  STDMETHOD(put_diffuseColor)(VARIANT newVal) = 0;
  STDMETHOD(get_diffuseColor)(VARIANT* pVal) = 0;
  STDMETHOD(put_emissiveColor)(VARIANT newVal) = 0;
  STDMETHOD(get_emissiveColor)(VARIANT* pVal) = 0;
  STDMETHOD(put_shininess)(double newVal) = 0;
  STDMETHOD(get_shininess)(double* pVal) = 0;
  STDMETHOD(put_specularColor)(VARIANT newVal) = 0;
  STDMETHOD(get_specularColor)(VARIANT* pVal) = 0;
  STDMETHOD(put_transparency)(double newVal) = 0;
  STDMETHOD(get_transparency)(double* pVal) = 0;
};
OV_BIND_IID(IOVMaterialAspectDefinition);

// An image texture named by a url, as VRML 1.0's Texture2 node.
struct IOVImageTexture : IDispatch {
  STDMETHOD(put_url)(BSTR newVal) = 0;
  STDMETHOD(get_url)(BSTR* pVal) = 0;
  STDMETHOD(put_repeatS)(VARIANT_BOOL newVal) = 0;
  STDMETHOD(get_repeatS)(VARIANT_BOOL* pVal) = 0;
  STDMETHOD(put_repeatT)(VARIANT_BOOL newVal) = 0;
  STDMETHOD(get_repeatT)(VARIANT_BOOL* pVal) = 0;
};
OV_BIND_IID(IOVImageTexture);

// The interface of the outside class OVImageLoader: LoadImage (slot 7) hands
// out the picture of the image a url names, an object that answers
// IPictureDisp and, through it, IPicture.
struct IOVImageLoader : IDispatch {
  STDMETHOD(LoadImage)(BSTR url, IUnknown** picture) = 0;
};
OV_BIND_IID(IOVImageLoader);

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVRawVrml>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVMaterialAspectDefinition>::Info();
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVImageTexture>::Info();
