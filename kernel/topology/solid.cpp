// OVSolid: its shells, the geometry enumeration, negation and VRML export.
// Reorientation, the check, surface unification and sewing have files of
// their own.
#include "solid.h"

#include <vector>

#include "edge.h"
#include "face.h"
#include "half_edge.h"
#include "kernel/enum_array.h"
#include "loop.h"
#include "platform/com.h"
#include "ring_walk.h"
#include "shell.h"
#include "vertex.h"

namespace ov::topology {

Solid::~Solid() { Retire(); }

Shell* Solid::FirstShell() const { return shells_.front(); }

// For each face of the first shell: its surface, then one vertex per
// half-edge of its first loop (where the half-edge ends). Absent links add
// nothing. The enumerator is complete before the caller sees it.
HRESULT Solid::GetGeometry(IEnumUnknown** Enum) {
  return ComBoundary([&] {
    Deref(Enum) = nullptr;
    std::vector<IUnknown*> items;
    if (Shell* shell = FirstShell()) {
      for (Face* face : shell->Faces().Items()) {
        if (DMSurfaceEval* surface = face->Surface()) items.push_back(surface);
        Loop* first = face->Loops().front();
        if (!first) continue;
        WalkRing(first->First(), [&](HalfEdge* h) {
          if (Vertex* v = h->EndVertex()) items.push_back(static_cast<IOVVertex*>(v));
        });
      }
    }
    *Enum = CreateEnumArray(IID_IEnumUnknown, items).Detach();
  });
}

HRESULT Solid::RemoveSimpleTransponent() { return S_OK; }
HRESULT Solid::RemoveTempTransponent() { return S_OK; }

// A shell added twice is listed twice.
HRESULT Solid::AddSubTopo(IOVShell* SubTopo) {
  return ComBoundary([&] {
    Shell* shell = EntityOf<Shell>(&Deref(SubTopo));
    shells_.Append(shell);
    shell->SetOwnerLink(this);
  });
}

HRESULT Solid::RemoveSubTopo(IOVShell* pShell) {
  return ComBoundary([&] {
    if (!pShell) return;
    Shell* shell = EntityOf<Shell>(pShell);
    if (shell->Owner() != this || !shells_.Contains(shell)) throw ComError(E_INVALIDARG);
    shell->SetOwnerLink(nullptr);
    shells_.RemoveFirst(shell);
  });
}

HRESULT Solid::Negate() {
  return ComBoundary([&] {
    Shell* shell = FirstShell();
    if (!shell) throw ComError(E_UNEXPECTED);
    for (Face* face : shell->Faces().Items()) face->NegateFace();
  });
}

// The exporter is an outside class; without it there is no VRML of a solid.
HRESULT Solid::ExportVRML(float Version, BSTR* FileName) {
  ComPtr<IOVVrmlExporter> exporter;
  if (FAILED(CoCreateInstance(CLSID_OVVrmlExporter, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER,
                              IID_IOVVrmlExporter, exporter.PutVoid())) ||
      !exporter)
    return E_NOTIMPL;
  return exporter->ExportVRML(static_cast<DMRenderable*>(this), Version, FileName);
}

void Solid::ReleaseShells() {
  for (Shell* shell : shells_.Items())
    if (shell->Owner() == this) shell->SetOwnerLink(nullptr);
  shells_.Clear();
}

}  // namespace ov::topology
