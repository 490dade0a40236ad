// The body modeller: the knit tolerance FinishBody works with, and bodies
// made at once from a topology table.
#include "host_objects.h"

namespace ov::host {

namespace {

// Serves the modeller calls: each builds a journal line from its arguments and hands Serve a body
// that gets a flag telling it to answer nothing. The bodies check their arguments before looking
// at that flag, throwing ComError(E_INVALIDARG) on bad input, and only when the flag is clear do
// they change the session or hand out a new PlainObject. Point3 reads the first three numbers of a
// VARIANT and ignores any more.
std::array<double, 3> Point3(const VARIANT& value) {
  const std::vector<double> numbers = ReadDoubles(value);
  if (numbers.size() < 3) throw ComError(E_INVALIDARG);
  return {numbers[0], numbers[1], numbers[2]};
}

}  // namespace

HRESULT ModellerObject::SetKnitTolerance(double tolerance) {
  return Serve(CallLine("HostModeller.SetKnitTolerance").Arg("tolerance", tolerance), [&](bool nothing) {
    // The negated test also rejects NaN, whose comparisons are all false; it runs before the
    // nothing check, so a bad tolerance is refused under either fault.
    if (!(tolerance > 0)) throw ComError(E_INVALIDARG);
    if (!nothing) session().knitTolerance = tolerance;
  });
}

HRESULT ModellerObject::GetKnitTolerance(double* tolerance) {
  ResetOut(tolerance);
  return Serve(CallLine("HostModeller.GetKnitTolerance"), [&](bool nothing) {
    Deref(tolerance);
    if (!nothing) *tolerance = session().knitTolerance;
  });
}

HRESULT ModellerObject::CreateBodyFromTopology(LONG kind, LONG entityCount, VARIANT types, VARIANT points,
                                               VARIANT surfaces, VARIANT curves, LONG relationCount, VARIANT parents,
                                               VARIANT children, VARIANT senses, IDispatch** body) {
  ResetOut(body);
  CallLine line("HostModeller.CreateBodyFromTopology");
  line.Arg("kind", kind).Arg("entityCount", entityCount).Arg("types", types).Arg("points", points);
  line.Arg("surfaces", surfaces).Arg("curves", curves).Arg("relationCount", relationCount);
  line.Arg("parents", parents).Arg("children", children).Arg("senses", senses);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(body);
    // Negative counts are refused even when the slot answers nothing; zero counts are taken.
    if (entityCount < 0 || relationCount < 0) throw ComError(E_INVALIDARG);
    if (nothing) return;
    TopologyBody made{kind,
                      entityCount,
                      relationCount,
                      VariantText(types),
                      VariantText(points),
                      VariantText(surfaces),
                      VariantText(curves),
                      VariantText(parents),
                      VariantText(children),
                      VariantText(senses)};
    // The body belongs to the part being worked on.
    if (session().active && session().active->kind == DocumentKind::Part)
      session().active->topologyBodies.push_back(std::move(made));
    // The handle is made even when no part is active and the table was not kept; the pre-increment
    // numbers the first body 1, from the session's shared counter.
    HandOut(ComObject<PlainObject>::Create("topology body " + std::to_string(++session().bodyCount)), body);
  });
}

HRESULT ModellerObject::CreatePlanarSurface(VARIANT point, VARIANT normal, IDispatch** surface) {
  ResetOut(surface);
  CallLine line("HostModeller.CreatePlanarSurface");
  line.Arg("point", point).Arg("normal", normal);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(surface);
    // Both points are read before the nothing check, so fewer than three numbers fail whatever
    // fault is set; the plane is handed out as text only, with no Surface recorded.
    const auto p = Point3(point), n = Point3(normal);
    if (nothing) return;
    HandOut(ComObject<PlainObject>::Create("plane point=" + ListText<double>(p) + " normal=" + ListText<double>(n)),
            surface);
  });
}

HRESULT ModellerObject::CreateLine(VARIANT point, VARIANT direction, IDispatch** curve) {
  ResetOut(curve);
  CallLine line("HostModeller.CreateLine");
  line.Arg("point", point).Arg("direction", direction);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(curve);
    // The HostLine travels with the object so it can later serve as a profile; its direction is
    // neither normalised nor checked for zero length.
    const HostLine made{Point3(point), Point3(direction)};
    if (nothing) return;
    HandOut(ComObject<PlainObject>::Create(
                "line point=" + ListText<double>(made.point) + " direction=" + ListText<double>(made.direction), made),
            curve);
  });
}

}  // namespace ov::host
