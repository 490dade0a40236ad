/*
 * Draws a part or assembly document as VRML 2.0 through the caller's piece callback. DrawDocument
 * tries the assembly interface first: an assembly is walked through its instance collection's
 * IEnumVARIANT, with each instance exported between a fixed header and closing, while any other
 * document is exported whole. A failure inside the walk returns before the closing is handed out.
 */
#include "document_drawing.h"

#include <string>

#include "kernel/vrml_interfaces.h"
#include "platform/com_ptr.h"
#include "platform/owned_values.h"

namespace ov::ovimport {

namespace {

constexpr float kVersion = 2.0f;
// An assembly's own lines around its instances' texts, as it writes them.
constexpr std::string_view kAssemblyHeader = "#VRML V2.0 utf8\r\nGroup { children [\r\n";
constexpr std::string_view kAssemblyClosing = "]}\r\n";

// The object's whole ExportVRML text as one piece, let go once handed out.
HRESULT DrawWhole(IUnknown& object, const std::function<void(std::string_view)>& piece) {
  ComPtr<IOVVrml> vrml;
  if (const HRESULT asked = object.QueryInterface(IID_IOVVrml, vrml.PutVoid()); FAILED(asked) || !vrml)
    return FAILED(asked) ? asked : E_NOINTERFACE;
  std::string text;
  {
    BstrText exported;
    if (const HRESULT hr = vrml->ExportVRML(kVersion, exported.Put()); FAILED(hr)) return hr;
    // The block ends the exported text's owner before piece runs, so only the UTF-8 copy is held
    // while the caller writes.
    text = BstrUtf8(exported.get());
  }
  piece(text);
  return S_OK;
}

// The instances as the collection enumerates them: in its list's order.
HRESULT DrawInstances(IOVAssembly& assembly, const std::function<void(std::string_view)>& piece) {
  ComPtr<IOVAssemblyInstances> instances;
  ComPtr<IUnknown> listed;
  ComPtr<IEnumVARIANT> each;
  HRESULT hr = assembly.get_Instances(instances.Put());
  // A null result from a successful call becomes E_POINTER, so no pointer is used without a check.
  if (SUCCEEDED(hr)) hr = instances ? instances->get__NewEnum(listed.Put()) : E_POINTER;
  if (SUCCEEDED(hr)) hr = listed ? listed->QueryInterface(IID_IEnumVARIANT, each.PutVoid()) : E_POINTER;
  if (FAILED(hr)) return hr;
  piece(kAssemblyHeader);
  for (;;) {
    OwnedVariant instance;
    ULONG fetched = 0;
    hr = each->Next(1, instance.Put(), &fetched);
    if (FAILED(hr)) return hr;
    // S_FALSE or a zero count ends the enumeration normally.
    if (hr != S_OK || fetched == 0) break;
    // Each item must be a non-null dispatch pointer, since it is queried for the drawing
    // interface.
    if (instance.get().vt != VT_DISPATCH || !instance.get().pdispVal) return E_UNEXPECTED;
    if (hr = DrawWhole(*instance.get().pdispVal, piece); FAILED(hr)) return hr;
  }
  piece(kAssemblyClosing);
  return S_OK;
}

}  // namespace

HRESULT DrawDocument(IOVParts& document, const std::function<void(std::string_view)>& piece) {
  ComPtr<IOVAssembly> assembly;
  if (SUCCEEDED(document.QueryInterface(IID_IOVAssembly, assembly.PutVoid())) && assembly)
    return DrawInstances(*assembly.get(), piece);
  return DrawWhole(document, piece);
}

}  // namespace ov::ovimport
