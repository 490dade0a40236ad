// IOVSolid::UnifySurfaces: faces of the first shell that lie on the same
// surface come to share one surface object, so that later operations can
// compare surfaces by identity. Whether two surfaces are the same is for the
// surfaces to say (IOVGeoSurfaceMatch); this file decides which faces are
// compared and which object survives.
//
// Kept surfaces are the objects later faces are compared with, in the order
// they were kept. A face whose surface matches some of them takes the last
// one that matches; a face without a match keeps its own surface, which is
// kept in turn. A face whose surface already is a kept object adds it once
// more, which makes that object the latest match of the faces after it.
//
// The kept list grows as needed: a shell has no face count beyond which its
// surfaces stop being unified.
#include <utility>
#include <vector>

#include "face.h"
#include "kernel/geometry_interfaces.h"
#include "platform/com_ptr.h"
#include "shell.h"
#include "solid.h"

namespace ov::topology {

namespace {

// A face's surface is held as DMSurfaceEval and compared as
// IOVGeoSurfaceMatch; two pointers are the same object only when their COM
// identities agree.
struct KeptSurface {
  ComPtr<IOVGeoSurfaceMatch> match;
  ComPtr<IUnknown> identity;
};

ComPtr<IUnknown> IdentityOf(IUnknown& object) {
  ComPtr<IUnknown> identity;
  RaiseIfFailed(object.QueryInterface(IID_IUnknown, identity.PutVoid()));
  return identity;
}

class SurfaceUnifier {
 public:
  void Visit(Face& face) {
    ComPtr<IOVGeoSurfaceMatch> match;
    DMSurfaceEval* surface = face.Surface();
    if (!surface || FAILED(surface->QueryInterface(IID_IOVGeoSurfaceMatch, match.PutVoid())) || !match) return;
    ComPtr<IUnknown> identity = IdentityOf(*match.get());
    if (!IsKept(identity.get())) {
      if (ComPtr<DMSurfaceEval> candidate = LastMatchOf(*match.get())) {
        RaiseIfFailed(face.SetGeometry(candidate.get()));
        return;
      }
    }
    kept_.push_back({std::move(match), std::move(identity)});
  }

 private:
  bool IsKept(const IUnknown* identity) const {
    for (const KeptSurface& k : kept_)
      if (k.identity.get() == identity) return true;
    return false;
  }

  // Every kept surface is asked, so a later match replaces an earlier one.
  ComPtr<DMSurfaceEval> LastMatchOf(IOVGeoSurfaceMatch& surface) const {
    ComPtr<DMSurfaceEval> candidate;
    for (const KeptSurface& k : kept_) {
      SHORT same = 0;
      RaiseIfFailed(surface.IsSameSurface(k.match.get(), &same));
      if (same) RaiseIfFailed(k.match.As(candidate));
    }
    return candidate;
  }

  std::vector<KeptSurface> kept_;
};

}  // namespace

HRESULT Solid::UnifySurfaces() {
  return ComBoundary([&] {
    Shell* shell = FirstShell();
    if (!shell) return;
    SurfaceUnifier unifier;
    for (Face* face : shell->Faces().Items()) unifier.Visit(*face);
  });
}

}  // namespace ov::topology
