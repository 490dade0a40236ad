// OVShell: adding and removing faces.
#include "shell.h"

#include "face.h"
#include "solid.h"

namespace ov::topology {

Shell::~Shell() { Retire(); }

void Shell::SetOwnerLink(Solid* owner) { owner_.Set(owner); }

HRESULT Shell::AddSubTopo(IOVFace* SubTopo) {
  return ComBoundary([&] {
    Face* face = EntityOf<Face>(&Deref(SubTopo));
    faces_.Append(face);
    face->SetOwnerLink(this);
  });
}

// Unlike a face's, a shell's RemoveSubTopo takes null as a request to do nothing.
HRESULT Shell::RemoveSubTopo(IOVFace* SubTopo) {
  return ComBoundary([&] {
    if (!SubTopo) return;
    Face* face = EntityOf<Face>(SubTopo);
    if (face->Owner() != this || !faces_.Contains(face)) throw ComError(E_INVALIDARG);
    face->SetOwnerLink(nullptr);
    faces_.RemoveFirst(face);
  });
}

void Shell::ReleaseFaces() {
  for (Face* face : faces_.Items())
    if (face->Owner() == this) face->SetOwnerLink(nullptr);
  faces_.Clear();
}

Solid* Shell::Owner() const { return owner_.get(); }

}  // namespace ov::topology
