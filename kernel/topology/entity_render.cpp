// Placeholder: rendering of the entities.
#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "loop.h"
#include "shell.h"
#include "solid.h"
#include "vertex.h"

namespace ov::topology {

HRESULT Solid::Render(LONG, IUnknown*) { return E_NOTIMPL; }
HRESULT Shell::Render(LONG, IUnknown*) { return E_NOTIMPL; }
HRESULT Face::Render(LONG, IUnknown*) { return E_NOTIMPL; }
HRESULT Loop::Render(LONG, IUnknown*) { return E_NOTIMPL; }
HRESULT HalfEdge::Render(LONG, IUnknown*) { return E_NOTIMPL; }
HRESULT Edge::Render(LONG, IUnknown*) { return E_NOTIMPL; }
HRESULT Vertex::Render(LONG, IUnknown*) { return E_NOTIMPL; }

HRESULT Solid::GetBox(LONG, double*) { return E_NOTIMPL; }
HRESULT Shell::GetBox(LONG, double*) { return E_NOTIMPL; }
HRESULT Face::GetBox(LONG, double*) { return E_NOTIMPL; }
HRESULT Loop::GetBox(LONG, double*) { return E_NOTIMPL; }
HRESULT HalfEdge::GetBox(LONG, double*) { return E_NOTIMPL; }
HRESULT Edge::GetBox(LONG, double*) { return E_NOTIMPL; }
HRESULT Vertex::GetBox(LONG, double*) { return E_NOTIMPL; }

}  // namespace ov::topology
