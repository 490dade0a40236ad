/*
 * Rebuilds in memory the document the CATIA server saves, over the server's own solids: one solid
 * becomes a part, several become an assembly with one instance per solid, in the collection's
 * order. SolidAt fetches and checks each solid, PartOf wraps it in a new part object, and
 * ImportedDocument stops at the first failing call and returns its code. The document is reset
 * first and filled only by the final QueryInterface, so on failure it stays empty.
 */
#include "imported_document.h"

#include <string>

#include "platform/com.h"
#include "platform/owned_values.h"

namespace ov::ovimport {

namespace {

// The answer comes through hr: a part can come back even when putref_Solid failed, so callers test
// hr, not the pointer.
ComPtr<IOVPart> PartOf(IDispatch* solid, HRESULT& hr) {
  ComPtr<IOVPart> part;
  hr = CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid());
  if (SUCCEEDED(hr)) hr = part ? part->putref_Solid(solid) : E_POINTER;
  return part;
}

// The server's solid at a position from 0.
HRESULT SolidAt(IOVCATIAPartsCollection& parts, LONG index, OwnedVariant& solid) {
  const HRESULT hr = parts.get_Item(index, solid.Put());
  if (FAILED(hr)) return hr;
  // Anything but a non-null dispatch pointer is E_UNEXPECTED, so callers may use pdispVal
  // unchecked.
  return solid.get().vt == VT_DISPATCH && solid.get().pdispVal ? S_OK : E_UNEXPECTED;
}

}  // namespace

HRESULT ImportedDocument(IOVCATIAOleDM& server, ComPtr<IOVParts>& document) {
  document.Reset();
  IOVCATIAPartsCollection* parts = nullptr;  // the server's own, not counted
  LONG count = 0;
  HRESULT hr = server.get_Parts(&parts);
  if (SUCCEEDED(hr)) hr = parts ? parts->get_Count(&count) : E_POINTER;
  if (FAILED(hr)) return hr;
  // A server holding no solid gives no document.
  if (count < 1) return E_UNEXPECTED;
  if (count == 1) {
    OwnedVariant solid;
    if (hr = SolidAt(*parts, 0, solid); FAILED(hr)) return hr;
    ComPtr<IOVPart> part = PartOf(solid.get().pdispVal, hr);
    if (FAILED(hr)) return hr;
    return part->QueryInterface(IID_IOVParts, document.PutVoid());
  }
  ComPtr<IOVAssembly> assembly;
  hr = CoCreateInstance(CLSID_OVAssembly, nullptr, CLSCTX_INPROC_SERVER, IID_IOVAssembly, assembly.PutVoid());
  if (FAILED(hr)) return hr;
  ComPtr<IOVAssemblyInstances> instances;
  // A call that succeeds but gives no collection is turned into E_POINTER.
  if (hr = assembly->get_Instances(instances.Put()); FAILED(hr) || !instances) return FAILED(hr) ? hr : E_POINTER;
  // k counts from 1 for the names while positions count from 0: with three solids, Instance_1
  // holds position 0 and Instance_3 position 2.
  for (LONG k = 1; k <= count; ++k) {
    OwnedVariant solid;
    if (hr = SolidAt(*parts, k - 1, solid); FAILED(hr)) return hr;
    const ComPtr<IOVPart> part = PartOf(solid.get().pdispVal, hr);
    if (FAILED(hr)) return hr;
    ComPtr<IOVPlacement> placement;
    hr = CoCreateInstance(CLSID_OVPlacement, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPlacement, placement.PutVoid());
    // Every instance stands at the origin, as in the assembly the server saves.
    if (SUCCEEDED(hr)) hr = placement ? placement->set_Translation(0.0, 0.0, 0.0) : E_POINTER;
    if (FAILED(hr)) return hr;
    const BstrText name("Instance_" + std::to_string(k));
    ComPtr<IOVInstance> instance;
    if (hr = instances->Add(name.get(), part.get(), placement.get(), instance.Put()); FAILED(hr)) return hr;
  }
  return assembly->QueryInterface(IID_IOVParts, document.PutVoid());
}

}  // namespace ov::ovimport
