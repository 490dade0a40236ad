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
// The surfaces' own test compares where they lie, not how they are
// parameterised: two planes whose x directions differ, or two cylinders whose
// seams do, answer that they are the same. A face's loops are curves in its
// surface's (u, v), so a face given a surface with another parameter space
// would change its geometry. A match therefore also has to give the same
// points at the same parameters, over the face's own parameter box and a few
// fixed parameters, and the same periods and period starts.
//
// The kept list grows as needed: a shell has no face count beyond which its
// surfaces stop being unified.
#include <utility>
#include <vector>

#include "face.h"
#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"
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

// Where two surfaces that lie on one another must also agree: three fixed
// parameters, which pin down a frame, and the corners and middle of the
// face's parameter box when it has one.
std::vector<double> SampleParams(const Face& face) {
  std::vector<double> uv = {0.0, 0.0, 1.0, 0.0, 0.0, 1.0};
  const GeoBox2& box = face.ParamBox();
  if (box.IsEmpty()) return uv;
  const GeoVector2 lo = box.Min(), hi = box.Max();
  for (const GeoVector2& p : {lo, hi, GeoVector2{lo.x, hi.y}, GeoVector2{hi.x, lo.y}, Scale2(Add2(lo, hi), 0.5)})
    uv.insert(uv.end(), {p.x, p.y});
  return uv;
}

// A surface that cannot evaluate at a parameter the other can is not taken
// to agree with it.
bool SamePoints(DMSurfaceEval& a, DMSurfaceEval& b, const std::vector<double>& uv) {
  const auto count = static_cast<ULONG>(uv.size() / 2);
  std::vector<double> pa(3 * std::size_t{count}), pb(pa.size());
  if (FAILED(a.ParamsToPoints(count, uv.data(), pa.data())) || FAILED(b.ParamsToPoints(count, uv.data(), pb.data())))
    return false;
  for (std::size_t i = 0; i < pa.size(); i += 3)
    if (!Equal3({pa[i], pa[i + 1], pa[i + 2]}, {pb[i], pb[i + 1], pb[i + 2]})) return false;
  return true;
}

// Each of u and v: period, start of a period, flag.
struct Periodicity {
  HRESULT answer = S_OK;
  double u[2] = {0.0, 0.0};
  double v[2] = {0.0, 0.0};
  LONG uFlag = 0;
  LONG vFlag = 0;

  explicit Periodicity(DMSurfaceEval& surface) {
    answer = surface.GetPeriodicity(u, v, &uFlag, nullptr, &vFlag, nullptr);
  }
  bool operator==(const Periodicity& o) const {
    if (FAILED(answer) || FAILED(o.answer)) return answer == o.answer;
    return uFlag == o.uFlag && vFlag == o.vFlag && NearlyEqual(u[0], o.u[0]) && NearlyEqual(u[1], o.u[1]) &&
           NearlyEqual(v[0], o.v[0]) && NearlyEqual(v[1], o.v[1]);
  }
};

bool SameParameterSpace(DMSurfaceEval& a, DMSurfaceEval& b, const std::vector<double>& uv) {
  return SamePoints(a, b, uv) && Periodicity(a) == Periodicity(b);
}

class SurfaceUnifier {
 public:
  void Visit(Face& face) {
    ComPtr<IOVGeoSurfaceMatch> match;
    DMSurfaceEval* surface = face.Surface();
    if (!surface || FAILED(surface->QueryInterface(IID_IOVGeoSurfaceMatch, match.PutVoid())) || !match) return;
    ComPtr<IUnknown> identity = IdentityOf(*match.get());
    if (!IsKept(identity.get())) {
      if (ComPtr<DMSurfaceEval> candidate = LastMatchOf(*match.get(), *surface, SampleParams(face))) {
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
  ComPtr<DMSurfaceEval> LastMatchOf(IOVGeoSurfaceMatch& match, DMSurfaceEval& surface,
                                    const std::vector<double>& uv) const {
    ComPtr<DMSurfaceEval> candidate;
    for (const KeptSurface& k : kept_) {
      SHORT same = 0;
      RaiseIfFailed(match.IsSameSurface(k.match.get(), &same));
      if (!same) continue;
      ComPtr<DMSurfaceEval> kept;
      RaiseIfFailed(k.match.As(kept));
      if (SameParameterSpace(surface, Deref(kept.get()), uv)) candidate = std::move(kept);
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
