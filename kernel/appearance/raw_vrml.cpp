#include "raw_vrml.h"

#include "kernel/record_io.h"
#include "platform/owned_values.h"

namespace ov::appearance {

namespace {
constexpr LONG kRawVrmlSchema = 1;
}

HRESULT RawVrml::put_CODE(BSTR newVal) {
  return ComBoundary([&] { code_ = BstrChars(newVal); });
}

HRESULT RawVrml::get_CODE(BSTR* pVal) {
  return ComBoundary([&] {
    BSTR& result = Deref(pVal);
    result = BstrText(code_).Detach();
  });
}

HRESULT RawVrml::ExportVRML(float, BSTR* FileName) {
  return ComBoundary([&] {
    BSTR& result = Deref(FileName);
    result = BstrText(code_).Detach();
  });
}

HRESULT RawVrml::GetClassID(CLSID* pClassID) {
  return ComBoundary([&] { Deref(pClassID) = CLSID_OVRawVrml; });
}

HRESULT RawVrml::Save(IOVPersist* Importer) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(Importer));
    writer.Schema(kRawVrmlSchema);
    writer.String(code_);
  });
}

// The schema is read but not looked at: there has only ever been one. A value
// that is not a string fails the load and leaves the text as it was.
HRESULT RawVrml::Load(IOVPersist* Exporter) {
  return ComBoundary([&] {
    RecordReader reader(Deref(Exporter));
    reader.Schema();
    code_ = reader.String();
  });
}

}  // namespace ov::appearance
