#pragma once
// Interfaces every entity already answers whose behaviour comes with rendering
// and boxes (DMRenderable, DMBoundingBox) and with the geometry of edges,
// half-edges and faces (DMCurve3Eval, DMCurve2Eval, DMSurfaceEval). Until then
// their methods answer E_NOTIMPL without touching their arguments, so clients
// already find every interface at its place in the QueryInterface order.
#include "kernel/dm_eval.h"
#include "kernel/dm_render.h"
#include "kernel/dm_unsupported.h"

namespace ov::topology {

struct RenderablePending : DMRenderable {
  HRESULT STDMETHODCALLTYPE Render(LONG, IUnknown*) override { return E_NOTIMPL; }
};

struct BoundingBoxPending : DMBoundingBox {
  HRESULT STDMETHODCALLTYPE GetBox(LONG, double*) override { return E_NOTIMPL; }
};

// The evaluation interfaces share the kernel's all-E_NOTIMPL bases.
template <class I>
using CurveEvalPending = CurveEvalUnsupported<I>;
using Curve3EvalPending = CurveEvalPending<DMCurve3Eval>;
using Curve2EvalPending = CurveEvalPending<DMCurve2Eval>;
using SurfaceEvalPending = SurfaceEvalUnsupported;

}  // namespace ov::topology
