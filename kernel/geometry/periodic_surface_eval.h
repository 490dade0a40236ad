#pragma once
// DMSurfaceEval of the surfaces that the kernel only stores and recognises
// (sphere, torus): the kind identifier and the periodicity, which tell the
// topology and the faceter that both parameters run round a full turn.
// Everything else answers E_NOTIMPL without touching its arguments.
#include "kernel/geo_constants.h"
#include "platform/com_error.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

// KindData: the surface's kind-data interface (DMSphereData, DMTorusData).
template <class KindData>
struct PeriodicSurfaceEval : SurfaceEvalUnsupported {
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IidOf<KindData>(); });
  }

  // u and v: period 2 pi starting at 0; both flags 0. The two unused
  // arguments are not read.
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG* uFlag, void*, LONG* vFlag, void*) override {
    return ComBoundary([&] {
      Deref(u), Deref(v), Deref(uFlag), Deref(vFlag);
      u[0] = kTwoPi, u[1] = 0.0;
      v[0] = kTwoPi, v[1] = 0.0;
      *uFlag = 0;
      *vFlag = 0;
    });
  }
};

}  // namespace ov::geometry
