#pragma once
// Small geometry objects of the test program's own: a point, 3D and 2D curves
// and a surface; the topology stores them without evaluating them. They count
// as live objects of the program's module, like the entities built in-process.
#include "kernel/topology_interfaces.h"
#include "kernel/dm_unsupported.h"
#include "platform/com_object.h"

namespace ov::topology::testing {

// A point that also answers DMBoundingBox, so a test can hand a vertex the
// "wrong" interface of the right object.
class FakePoint : public IOVDMPoint, public DMBoundingBox {
 public:
  OV_INTERFACE_TABLE(FakePoint, OV_INTERFACE(IOVDMPoint), OV_INTERFACE(DMBoundingBox))
  FakePoint(double x, double y, double z) : xyz_{x, y, z} {}
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPointData(double* point) override {
    if (!point) return E_POINTER;
    for (int i = 0; i < 3; ++i) point[i] = xyz_[i];
    return S_OK;
  }

 private:
  double xyz_[3];
};

class FakeCurve3 : public ov::CurveEvalUnsupported<DMCurve3Eval>, public DMLine3Data {
 public:
  OV_INTERFACE_TABLE(FakeCurve3, OV_INTERFACE(DMCurve3Eval), OV_INTERFACE(DMLine3Data))
  HRESULT STDMETHODCALLTYPE GetLineData(double*, double*) override { return E_NOTIMPL; }
};

class FakeCurve2 : public ov::CurveEvalUnsupported<DMCurve2Eval>, public DMLine2Data {
 public:
  OV_INTERFACE_TABLE(FakeCurve2, OV_INTERFACE(DMCurve2Eval), OV_INTERFACE(DMLine2Data))
  HRESULT STDMETHODCALLTYPE GetLineData(double*, double*) override { return E_NOTIMPL; }
};

class FakeSurface : public ov::SurfaceEvalUnsupported {
 public:
  OV_INTERFACE_TABLE(FakeSurface, OV_INTERFACE(DMSurfaceEval))
};

}  // namespace ov::topology::testing
