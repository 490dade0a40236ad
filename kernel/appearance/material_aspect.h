#pragma once
// OVMaterialAspectDefinition: a material as VRML 1.0's Material node knows it,
// applied to the renderer around the drawing of the entity that carries it.
#include <array>

#include "kernel/appearance_interfaces.h"
#include "kernel/persist_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"

namespace ov::appearance {

using Color = std::array<double, 3>;

// The stored numbers, unchecked. transparency is the alpha the renderer gets:
// 1 is opaque.
struct MaterialFields {
  double ambientIntensity = 0.2;
  Color diffuseColor{0.8, 0.8, 0.8};
  Color emissiveColor{0.0, 0.0, 0.0};
  double shininess = 0.2;
  Color specularColor{0.0, 0.0, 0.0};
  double transparency = 1.0;
};

// Reads elements 0, 1 and 2 of an array of doubles, of floats, of VARIANTs
// holding either, or a by-reference array of VARIANTs holding double, float,
// long or short; any other type raises E_POINTER. color changes only when all
// three elements read.
void ColorFromVariant(const VARIANT& value, Color& color);

// The VRML 1.0 Material node of the fields: the emissive colour and the
// transparency (as VRML means it: 0 is opaque), numbers with at most three
// decimals.
std::string MaterialVrml(const MaterialFields& fields);

class MaterialAspect : public DualInterface<IOVMaterialAspectDefinition>,
                       public SupportErrorInfoImpl<MaterialAspect>,
                       public IOVPersistObject,
                       public IOVRenderAspect,
                       public DualInterface<IOVVrml> {
 public:
  OV_INTERFACE_TABLE(MaterialAspect, OV_INTERFACE(IOVMaterialAspectDefinition),
                     OV_INTERFACE_AS(IID_IDispatch, IOVMaterialAspectDefinition), OV_INTERFACE(ISupportErrorInfo),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IOVRenderAspect),
                     OV_INTERFACE(IOVVrml))
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVMaterialAspectDefinition};
    return list;
  }

  // IOVMaterialAspectDefinition
  HRESULT STDMETHODCALLTYPE put_ambientIntensity(double newVal) override;
  HRESULT STDMETHODCALLTYPE get_ambientIntensity(double* pVal) override;
  HRESULT STDMETHODCALLTYPE put_diffuseColor(VARIANT newVal) override;
  HRESULT STDMETHODCALLTYPE get_diffuseColor(VARIANT* pVal) override;
  HRESULT STDMETHODCALLTYPE put_emissiveColor(VARIANT newVal) override;
  HRESULT STDMETHODCALLTYPE get_emissiveColor(VARIANT* pVal) override;
  HRESULT STDMETHODCALLTYPE put_shininess(double newVal) override;
  HRESULT STDMETHODCALLTYPE get_shininess(double* pVal) override;
  HRESULT STDMETHODCALLTYPE put_specularColor(VARIANT newVal) override;
  HRESULT STDMETHODCALLTYPE get_specularColor(VARIANT* pVal) override;
  HRESULT STDMETHODCALLTYPE put_transparency(double newVal) override;
  HRESULT STDMETHODCALLTYPE get_transparency(double* pVal) override;

  // IOVRenderAspect: lighting material when the renderer draws shaded, the
  // current colour otherwise.
  HRESULT STDMETHODCALLTYPE ApplyAspect(IUnknown* renderer, VARIANT_BOOL saveState) override;
  HRESULT STDMETHODCALLTYPE RestoreAspect(IUnknown* renderer, VARIANT_BOOL restoreState) override;

  // IOVVrml: version 1.0 only; E_FAIL for any other.
  HRESULT STDMETHODCALLTYPE ExportVRML(float Version, BSTR* FileName) override;

  // IOVPersistObject: schema 1, then the twelve numbers as VT_R8 in field order.
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* Importer) override;
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* Exporter) override;

  const MaterialFields& fields() const { return fields_; }

 private:
  MaterialFields fields_;
};

}  // namespace ov::appearance
