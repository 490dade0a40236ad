// OVPart's IOVPartContents: what the server's own clients (persistence, the
// kernel writer, the geometry collection) read and add.
#include <vector>

#include "kernel/enum_array.h"
#include "part.h"

namespace ov::part {

HRESULT Part::GetSolid(IUnknown** solid) {
  return ComBoundary([&] { HandOut<IUnknown>(solid, solid_.get()); });
}

HRESULT Part::AddGeometry(IUnknown* geometry, BSTR name) {
  return ComBoundary([&] {
    // The list and the name map both key on the geometry's IUnknown identity, so a later lookup
    // finds it whichever interface the caller passed; a null geometry is refused by Deref before
    // either changes.
    const ComPtr<IUnknown> identity = IdentityOf(&Deref(geometry));
    geometry_.Add(identity);
    names_.Insert(identity.get(), BstrUtf8(name));
  });
}

HRESULT Part::EnumExtraObjects(IEnumUnknown** items) {
  return ComBoundary([&] {
    // HandOutEnumArray takes raw pointers, so the held list is copied into a plain vector for the
    // call.
    const std::vector<IUnknown*> list(extraObjects_.begin(), extraObjects_.end());
    HandOutEnumArray(&Deref(items), IID_OVPartExtraObjectsTag, list);
  });
}

HRESULT Part::EnumElements(IEnumUnknown** items) {
  return ComBoundary([&] {
    const std::vector<IUnknown*> list(elements_.begin(), elements_.end());
    HandOutEnumArray(&Deref(items), IID_OVElementsTag, list);
  });
}

HRESULT Part::EnumSurfaces(IEnumUnknown** items) {
  return ComBoundary([&] {
    // The out pointer is cleared first, so a failure below leaves the caller with null rather than
    // an old value.
    Deref(items) = nullptr;
    // This vector keeps a reference on each queried surface until the enumerator is built from the
    // raw pointers in list.
    std::vector<ComPtr<IUnknown>> surfaces;
    for (const ComPtr<IUnknown>& geometry : geometry_) {
      ComPtr<IUnknown> surface;
      // Geometry that does not answer IID_IOVGeoSurface3 is skipped, so the result can be shorter
      // than the geometry list.
      if (SUCCEEDED(geometry->QueryInterface(IID_IOVGeoSurface3, surface.PutVoid()))) surfaces.push_back(surface);
    }
    std::vector<IUnknown*> list;
    for (const auto& surface : surfaces) list.push_back(surface.get());
    HandOutEnumArray(items, IID_IEnumUnknown, list);
  });
}

HRESULT Part::GetUserValue(LONG* value) {
  return ComBoundary([&] { Deref(value) = state_.userValue; });
}

HRESULT Part::SetUserValue(LONG value) {
  // No ComBoundary here, since storing a value cannot fail.
  state_.userValue = value;
  return S_OK;
}

HRESULT Part::AddElement(IUnknown* element) {
  return ComBoundary([&] { elements_.Append(&Deref(element)); });
}

}  // namespace ov::part
