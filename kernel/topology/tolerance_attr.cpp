// OVToleranceAttr: two numbers, stored unchecked, and their record.
#include "tolerance_attr.h"

#include <string>

#include "record_io.h"

// Each property appears twice, as a put and a get member under one name and DISPID, and both
// halves carry the same help text.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVToleranceAttr>::Info() {
  namespace id = dispid::IOVToleranceAttr;
  // Function-local statics, built once on the first call together with info.
  static const std::string tolerance = "Tolerance used.";
  static const std::string maximalError = "Maximal Error observed on this entity.";
  static const DispInterfaceInfo info{
      IID_IOVToleranceAttr,
      "IOVToleranceAttr",
      {
          Described(DispPut<&IOVToleranceAttr::put_Tolerance>("Tolerance", id::Tolerance), tolerance),
          Described(DispGet<&IOVToleranceAttr::get_Tolerance>("Tolerance", id::Tolerance), tolerance),
          Described(DispPut<&IOVToleranceAttr::put_MaximalError>("MaximalError", id::MaximalError), maximalError),
          Described(DispGet<&IOVToleranceAttr::get_MaximalError>("MaximalError", id::MaximalError), maximalError),
      },
      "IOVToleranceAttr Interface"};
  return info;
}

namespace ov::topology {

namespace {
// Written first by Save; Load reads it back only to step past it.
constexpr LONG kToleranceSchema = 1;
}

// The value is stored as given: negative, zero or NaN are all accepted, and nothing compares it
// with the maximal error.
HRESULT ToleranceAttr::put_Tolerance(double newVal) {
  tolerance_ = newVal;
  return S_OK;
}

HRESULT ToleranceAttr::get_Tolerance(double* pVal) {
  // Unlike the setters, the getters run inside ComBoundary because they write through the caller's
  // pointer.
  return ComBoundary([&] { Deref(pVal) = tolerance_; });
}

HRESULT ToleranceAttr::put_MaximalError(double newVal) {
  maximalError_ = newVal;
  return S_OK;
}

HRESULT ToleranceAttr::get_MaximalError(double* pVal) {
  return ComBoundary([&] { Deref(pVal) = maximalError_; });
}

HRESULT ToleranceAttr::GetClassID(CLSID* pClassID) {
  return ComBoundary([&] { Deref(pClassID) = CLSID_OVToleranceAttr; });
}

// The record is the schema, then the tolerance, then the maximal error. Load reads the fields back
// in the same order.
HRESULT ToleranceAttr::Save(IOVPersist* Importer) {
  return ComBoundary([&] {
    RecordWriter writer(Deref(Importer));
    writer.Schema(kToleranceSchema);
    writer.Real(tolerance_);
    writer.Real(maximalError_);
  });
}

// The schema is read but not looked at: there has only ever been one.
HRESULT ToleranceAttr::Load(IOVPersist* Exporter) {
  return ComBoundary([&] {
    RecordReader reader(Deref(Exporter));
    reader.Schema();
    // The read order must match Save: swapping these two lines would exchange the two values on
    // every load.
    tolerance_ = reader.Real();
    maximalError_ = reader.Real();
  });
}

}  // namespace ov::topology
