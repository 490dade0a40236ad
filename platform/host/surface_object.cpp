// Surfaces: their (u, v) of a point in space (host_surfaces.cpp), and the
// trimming loops a face made of them is bounded by, refused as a host
// refuses them (trim_loops.cpp).
#include "host/trim_geometry.h"
#include "host_objects.h"

namespace ov::host {

namespace {

// Why the loop's arrays cannot be read as count curves: a count array that
// does not cover them, an order, dimension or pole count no curve has, or
// knots and poles short of what the counts say. Taken, the arrays are cut
// to what the counts say.
std::optional<std::string> TakeLoop(LONG count, TrimLoop& loop) {
  const auto n = static_cast<std::size_t>(count);
  if (count <= 0) return "no curve";
  if (loop.orders.size() < n || loop.dimensions.size() < n || loop.periodic.size() < n ||
      loop.knotCounts.size() < n || loop.poleCounts.size() < n)
    return "fewer entries than curves";
  std::size_t knots = 0, poleValues = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const LONG dimension = std::abs(loop.dimensions[i]);
    if (loop.orders[i] < 1 || dimension < 2 || dimension > 4 || loop.knotCounts[i] < 0 || loop.poleCounts[i] < 1)
      return "curve " + std::to_string(i) + " with an order, dimension or count out of range";
    knots += static_cast<std::size_t>(loop.knotCounts[i]);
    poleValues += static_cast<std::size_t>(loop.poleCounts[i]) * static_cast<std::size_t>(dimension);
  }
  if (loop.knots.size() < knots) return "fewer knots than the counts say";
  if (loop.poles.size() < poleValues) return "fewer pole values than the counts say";
  loop.count = count;
  for (auto* array : {&loop.orders, &loop.dimensions, &loop.periodic, &loop.knotCounts, &loop.poleCounts})
    array->resize(n);
  loop.knots.resize(knots);
  loop.poles.resize(poleValues);
  return std::nullopt;
}

const char* KindName(SurfaceKind kind) {
  switch (kind) {
    case SurfaceKind::Plane: return "plane";
    case SurfaceKind::Revolution: return "revolution";
    case SurfaceKind::BSpline: return "bspline";
  }
  return "surface";
}

}  // namespace

SurfaceObject::SurfaceObject(std::shared_ptr<HostSession> session, std::shared_ptr<Surface> surface)
    : HostObject(std::move(session)), surface_(std::move(surface)) {}

std::string SurfaceObject::Describe() const {
  return std::string(KindName(surface_->kind)) + " " + std::to_string(surface_->id);
}

HRESULT SurfaceObject::ReverseEvaluate(double x, double y, double z, VARIANT* uv) {
  ResetOut(uv);
  CallLine line("HostSurface.ReverseEvaluate");
  line.Arg("surface", static_cast<IUnknown*>(static_cast<HostSurface*>(this))).Arg("x", x).Arg("y", y).Arg("z", z);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(uv);
    if (nothing) return;
    const std::optional<std::array<double, 2>> answer = SurfaceParameters(*surface_, Xyz{x, y, z});
    if (!answer) throw ComError(E_NOTIMPL);
    WriteDoubles(*answer, uv);
  });
}

HRESULT SurfaceObject::AddTrimmingLoop(LONG count, VARIANT orders, VARIANT dimensions, VARIANT periodic,
                                       VARIANT knotCounts, VARIANT poleCounts, VARIANT knots, VARIANT poles,
                                       VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  CallLine line("HostSurface.AddTrimmingLoop");
  line.Arg("surface", static_cast<IUnknown*>(static_cast<HostSurface*>(this))).Arg("count", count);
  line.Arg("orders", orders).Arg("dimensions", dimensions).Arg("periodic", periodic);
  line.Arg("knotcounts", knotCounts).Arg("polecounts", poleCounts).Arg("knots", knots).Arg("poles", poles);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(accepted);
    TrimLoop loop;
    loop.orders = ReadLongs(orders);
    loop.dimensions = ReadLongs(dimensions);
    loop.periodic = ReadLongs(periodic);
    loop.knotCounts = ReadLongs(knotCounts);
    loop.poleCounts = ReadLongs(poleCounts);
    loop.knots = ReadDoubles(knots);
    loop.poles = ReadDoubles(poles);
    if (nothing) return;
    // A host takes no loop it cannot trim by; the add-in hears of it.
    if (auto why = TakeLoop(count, loop)) Refuse(*why);
    if (auto why = LoopFault(*surface_, loop, session().knitTolerance)) Refuse(*why);
    surface_->loops.push_back(std::move(loop));
    *accepted = VARIANT_TRUE;
  });
}

}  // namespace ov::host
