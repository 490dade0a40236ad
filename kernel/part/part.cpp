// OVPart: names, lookups, the solid, and the D&M containers.
#include "part.h"

#include <vector>

#include "kernel/enum_array.h"
#include "platform/moniker.h"

namespace ov::part {

std::span<const IID* const> Part::ErrorInfoInterfaces() {
  static const IID* const kInterfaces[] = {&IID_IOVPart,           &IID_IOVTransformable, &IID_DMRenderable,
                                           &IID_DMBoundingBox,     &IID_DMMonikerSource,  &IID_IOVAttributeHolder,
                                           &IID_IOVVrml,           &IID_IOVParts};
  return kInterfaces;
}

Part::~Part() = default;

IUnknown* Part::Find(BSTR name) const { return names_.Find(BstrUtf8(name)); }

// The document itself and its embedded collections are accepted and not
// named: a name holds its element, and they would hold the part forever.
HRESULT Part::RenameElement(IUnknown* obj, BSTR NewName) {
  return ComBoundary([&] {
    const ComPtr<IUnknown> identity = IdentityOf(&Deref(obj));
    names_.Remove(identity.get());
    if (state_.IsPartOfDocument(identity.get(), Identity())) return;
    names_.Insert(identity.get(), BstrUtf8(NewName));
  });
}

HRESULT Part::AddAttribute(IUnknown* obj) { return AttributeHolder::AddAttribute(obj); }

HRESULT Part::GetNameOfElement(IUnknown* obj, BSTR* NewName) {
  return ComBoundary([&] {
    Deref(NewName) = nullptr;
    const ComPtr<IUnknown> identity = IdentityOf(&Deref(obj));
    *NewName = BstrText(identity.get() == Identity() ? std::string("Model") : names_.NameOf(identity.get())).Detach();
  });
}

HRESULT Part::CleanupPlan() {
  extraObjects_.Clear();
  elements_.Clear();
  state_.Parameters().Clear();
  state_.Equations().Clear();
  return S_OK;
}

HRESULT Part::SaveAs(BSTR FileName) { return static_cast<IPersistFile*>(this)->Save(FileName, FALSE); }
HRESULT Part::LoadFrom(BSTR FileName) { return static_cast<IPersistFile*>(this)->Load(FileName, 0); }

HRESULT Part::get_Parameters(IOVPartsParameters** result) {
  return ComBoundary([&] { HandOut<IOVPartsParameters>(result, &state_.Parameters()); });
}

HRESULT Part::get_Equations(IOVPartsEquations** result) {
  return ComBoundary([&] { HandOut<IOVPartsEquations>(result, &state_.Equations()); });
}

HRESULT Part::get_Plane(BSTR Name, IDispatch** result) {
  return ComBoundary([&] {
    Deref(result) = nullptr;
    IUnknown* element = Find(Name);
    if (!element || FAILED(element->QueryInterface(IID_IOVDispGeoPlane3, reinterpret_cast<void**>(result))))
      throw ComError(E_FAIL);
  });
}

// Surfaces answer IOVGeoSurface3, which has no IDispatch part of its own; the
// caller gets the surface's IDispatch, so an automation client calling through
// the result reaches a real dispatch table.
HRESULT Part::get_Geometry(BSTR Name, IDispatch** result) {
  return ComBoundary([&] {
    Deref(result) = nullptr;
    IUnknown* element = Find(Name);
    ComPtr<IOVGeoSurface3> surface;
    if (!element || FAILED(element->QueryInterface(IID_IOVGeoSurface3, surface.PutVoid())) ||
        FAILED(element->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(result))))
      throw ComError(E_FAIL);
  });
}

HRESULT Part::get_Geometrys(IOVPartGeometries** result) {
  return ComBoundary([&] {
    Deref(result) = nullptr;
    auto collection = ComObject<GeometryCollection>::Create(this, static_cast<LONG>(geometry_.size()));
    *result = static_cast<IOVPartGeometries*>(collection.Detach());
  });
}

HRESULT Part::Negate() { return solid_ ? solid_->Negate() : S_OK; }

// An object without IOVSolid leaves the part without a solid, and the failed
// query is the answer.
HRESULT Part::putref_Solid(IDispatch* solid) {
  if (!solid) return E_FAIL;
  ComPtr<IOVSolid> taken;
  const HRESULT hr = solid->QueryInterface(IID_IOVSolid, taken.PutVoid());
  solid_ = std::move(taken);
  return hr;
}

HRESULT Part::EnumMonikers(LONG, LONG, IEnumMoniker** monikers) {
  return ComBoundary([&] {
    Deref(monikers) = nullptr;
    ComPtr<IMoniker> self;
    RaiseIfFailed(CreatePointerMoniker(Identity(), self.Put()));
    IUnknown* items[] = {self.get()};
    HandOutEnumArray(monikers, IID_IEnumMoniker, items);
  });
}

// The enumerator is handed out before the solid is asked for its topology, so
// a solid without DMSolidTopology yields the empty enumerator and the failure.
HRESULT Part::EnumSolids(DMSolidEnum** solids) {
  return ComBoundary([&] {
    Deref(solids) = nullptr;
    if (!solid_) {
      HandOutEnumArray<DMSolidEnum>(solids, IID_DMSolidEnum, {});
      return;
    }
    ComPtr<DMSolidTopology> topology;
    const HRESULT hr = solid_->QueryInterface(IID_DMSolidTopology, topology.PutVoid());
    if (FAILED(hr)) {
      HandOutEnumArray<DMSolidEnum>(solids, IID_DMSolidEnum, {});
      throw ComError(hr);
    }
    IUnknown* items[] = {topology.get()};
    HandOutEnumArray(solids, IID_DMSolidEnum, items);
  });
}

}  // namespace ov::part
