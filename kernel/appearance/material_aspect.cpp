// OVMaterialAspectDefinition: its properties, its VRML text and its record.
#include "material_aspect.h"

#include <algorithm>

#include "kernel/record_io.h"
#include "kernel/variant_vectors.h"
#include "kernel/vrml_text.h"

namespace ov::appearance {

namespace {

constexpr LONG kMaterialSchema = 1;

// Three decimals at most, without trailing zeros or a trailing point:
// 0.8, 1, 0, 0.667.
std::string ShortNumber(double value) {
  std::string text = VrmlFixed(value, 3);
  text.erase(text.find_last_not_of('0') + 1);
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text;
}

HRESULT PutColor(const VARIANT& value, Color& color) {
  return ComBoundary([&] { ColorFromVariant(value, color); });
}

HRESULT GetColor(const Color& color, VARIANT* result) {
  return ComBoundary([&] { DoublesToVariant(color, result); });
}

}  // namespace

void ColorFromVariant(const VARIANT& value, Color& color) { VariantToDoubles(value, color); }

// The stored transparency is an alpha (1 opaque), which VRML reads the other
// way round (1 invisible); the text carries the VRML meaning, held to VRML's
// range, so that an opaque material stays visible in a VRML viewer.
std::string MaterialVrml(const MaterialFields& fields) {
  const Color& e = fields.emissiveColor;
  const double vrmlTransparency = std::clamp(1.0 - fields.transparency, 0.0, 1.0);
  return "Material { emissiveColor " + ShortNumber(e[0]) + " " + ShortNumber(e[1]) + " " + ShortNumber(e[2]) +
         " transparency " + ShortNumber(vrmlTransparency) + " }";
}

HRESULT MaterialAspect::put_ambientIntensity(double newVal) {
  fields_.ambientIntensity = newVal;
  return S_OK;
}

HRESULT MaterialAspect::get_ambientIntensity(double* pVal) {
  return ComBoundary([&] { Deref(pVal) = fields_.ambientIntensity; });
}

HRESULT MaterialAspect::put_diffuseColor(VARIANT newVal) { return PutColor(newVal, fields_.diffuseColor); }
HRESULT MaterialAspect::get_diffuseColor(VARIANT* pVal) { return GetColor(fields_.diffuseColor, pVal); }
HRESULT MaterialAspect::put_emissiveColor(VARIANT newVal) { return PutColor(newVal, fields_.emissiveColor); }
HRESULT MaterialAspect::get_emissiveColor(VARIANT* pVal) { return GetColor(fields_.emissiveColor, pVal); }

HRESULT MaterialAspect::put_shininess(double newVal) {
  fields_.shininess = newVal;
  return S_OK;
}

HRESULT MaterialAspect::get_shininess(double* pVal) {
  return ComBoundary([&] { Deref(pVal) = fields_.shininess; });
}

HRESULT MaterialAspect::put_specularColor(VARIANT newVal) { return PutColor(newVal, fields_.specularColor); }
HRESULT MaterialAspect::get_specularColor(VARIANT* pVal) { return GetColor(fields_.specularColor, pVal); }

HRESULT MaterialAspect::put_transparency(double newVal) {
  fields_.transparency = newVal;
  return S_OK;
}

HRESULT MaterialAspect::get_transparency(double* pVal) {
  return ComBoundary([&] { Deref(pVal) = fields_.transparency; });
}

HRESULT MaterialAspect::ExportVRML(float Version, BSTR* FileName) {
  return ComBoundary([&] {
    Deref(FileName) = nullptr;
    if (Version != 1.0f) throw ComError(E_FAIL);
    *FileName = VrmlText().Append(MaterialVrml(fields_)).ToBstr();
  });
}

HRESULT MaterialAspect::GetClassID(CLSID* pClassID) {
  return ComBoundary([&] { Deref(pClassID) = CLSID_OVMaterialAspectDefinition; });
}

HRESULT MaterialAspect::Save(IOVPersist* Importer) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(Importer));
    writer.Schema(kMaterialSchema);
    writer.Real(fields_.ambientIntensity);
    for (double c : fields_.diffuseColor) writer.Real(c);
    for (double c : fields_.emissiveColor) writer.Real(c);
    writer.Real(fields_.shininess);
    for (double c : fields_.specularColor) writer.Real(c);
    writer.Real(fields_.transparency);
  });
}

// Every number is read before any is kept, so a record that fails part-way
// leaves the material as it was. The schema is not looked at: there has only
// ever been one.
HRESULT MaterialAspect::Load(IOVPersist* Exporter) {
  return ComBoundary([&] {
    RecordReader reader(Deref(Exporter));
    reader.Schema();
    MaterialFields read;
    read.ambientIntensity = reader.Real();
    for (double& c : read.diffuseColor) c = reader.Real();
    for (double& c : read.emissiveColor) c = reader.Real();
    read.shininess = reader.Real();
    for (double& c : read.specularColor) c = reader.Real();
    read.transparency = reader.Real();
    fields_ = read;
  });
}

}  // namespace ov::appearance
