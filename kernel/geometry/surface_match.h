#pragma once
// IOVGeoSurfaceMatch, the same-surface test of the surface classes.
//
// A class T whose objects answer the custom interface Custom derives from
// SurfaceMatch<T, Custom> and provides `SurfaceIdentity Identity() const`.
// IsSameSurface asks the other object for Custom; an object that does not
// answer it is a different surface. One that does is compared on its identity
// only when it is a T of this server, as only then can its data be read.
#include <cstring>

#include "kernel/geometry_interfaces.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"
#include "platform/dispatch.h"
#include "surface_identity.h"

namespace ov::geometry {

template <class T, class Custom>
class SurfaceMatch : public NoTypeInfoDispatch<IOVGeoSurfaceMatch> {
 public:
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown* other, SHORT* same) override {
    return ComBoundary([&] {
      Deref(other);
      Deref(same);
      const T* twin = ObjectOfMyClass(*other);
      *same = twin && SameSurface(Self().Identity(), twin->Identity()) ? 1 : 0;
    });
  }

 private:
  const T& Self() const { return static_cast<const T&>(*this); }

  // The T behind other's Custom interface, or null when other is some other
  // object. Every object of one class shares the method table of each of its
  // interfaces, and a table pointer is the first word behind any interface
  // pointer, so equal tables identify the class without calling into, or
  // casting, an object that may have been built elsewhere.
  const T* ObjectOfMyClass(IUnknown& other) const {
    ComPtr<Custom> custom;
    if (FAILED(other.QueryInterface(custom.Put())) || !custom) return nullptr;
    const Custom* mine = &Self();
    if (MethodTableOf(mine) != MethodTableOf(custom.get())) return nullptr;
    // The reference taken above is dropped; the caller's own keeps other alive.
    return static_cast<const T*>(custom.get());
  }

  static const void* MethodTableOf(const void* iface) {
    const void* table;
    std::memcpy(&table, iface, sizeof table);
    return table;
  }
};

}  // namespace ov::geometry
