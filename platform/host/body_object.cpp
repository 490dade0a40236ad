// The part's body: surfaces are made first, trimmed by loops, then each
// becomes a face (CreateFace, CreateUntrimmedFace); FinishBody knits them.
#include <algorithm>

#include "host/trim_geometry.h"
#include "host_objects.h"

namespace ov::host {

namespace {

// Reads at least three numbers from the VARIANT and keeps the first three, ignoring any more.
// Fewer than three throws E_INVALIDARG, and every caller parses before adding anything, so a bad
// point leaves the body unchanged.
std::array<double, 3> Point3(const VARIANT& value) {
  const std::vector<double> numbers = ReadDoubles(value);
  if (numbers.size() < 3) throw ComError(E_INVALIDARG);
  return {numbers[0], numbers[1], numbers[2]};
}

}  // namespace

BodyObject::BodyObject(std::shared_ptr<HostSession> session, std::shared_ptr<Body> body)
    : HostObject(std::move(session)), body_(std::move(body)) {}

// Searches from the newest surface back, so when several surfaces are pending, faces take them
// newest first. Returns null when there are no surfaces or every one already belongs to a face.
std::shared_ptr<Surface> BodyObject::PendingSurface() const {
  for (auto it = body_->surfaces.rbegin(); it != body_->surfaces.rend(); ++it)
    if (!(*it)->usedByFace) return *it;
  return nullptr;
}

// With `nothing` the surface is dropped and gets no id. Otherwise ids count up through the
// session's surfaceCount, so they are unique across all bodies of the session.
void BodyObject::AddSurface(std::shared_ptr<Surface> surface, bool nothing, HostSurface** out) {
  if (nothing) return;
  surface->id = ++session().surfaceCount;
  body_->surfaces.push_back(surface);
  HandOut(ComObject<SurfaceObject>::Create(sessionPtr(), std::move(surface)), out);
}

// The out pointer stays empty when there is nothing to serve or the body has no faces.
HRESULT BodyObject::GetFirstFace(IDispatch** face) {
  ResetOut(face);
  return Serve(CallLine("HostBody.GetFirstFace").Arg("body", static_cast<LONG>(body_->id)), [&](bool nothing) {
    Deref(face);
    if (nothing || body_->faces.empty()) return;
    HandOutDispatch<HostSurfaceSource>(ComObject<FaceObject>::Create(sessionPtr(), body_, body_->faces.front()),
                                       face);
  });
}

// Only marks the body finished and copies the session's current knit tolerance. A later change to
// the session's tolerance does not alter the copy kept here.
HRESULT BodyObject::FinishBody() {
  return Serve(CallLine("HostBody.FinishBody").Arg("body", static_cast<LONG>(body_->id)), [&](bool nothing) {
    if (nothing) return;
    body_->finished = true;
    body_->finishTolerance = session().knitTolerance;
  });
}

// The status is set only on success. With nothing to serve, or no pending surface, it keeps the
// value it was given by ResetOut and Deref.
HRESULT BodyObject::CreateFace(LONG* status) {
  ResetOut(status);
  return Serve(CallLine("HostBody.CreateFace").Arg("body", static_cast<LONG>(body_->id)), [&](bool nothing) {
    Deref(status);
    auto surface = PendingSurface();
    // 1: the face was made of the newest surface not yet made a face.
    if (nothing || !surface) return;
    // The surface is marked before the face is stored, so PendingSurface never hands the same
    // surface to a second face.
    surface->usedByFace = true;
    auto face = std::make_shared<Face>();
    // A face's index is its position in `faces` when it is made.
    face->index = static_cast<int>(body_->faces.size());
    face->surface = std::move(surface);
    body_->faces.push_back(std::move(face));
    *status = 1;
  });
}

HRESULT BodyObject::CreatePlanarSurface(VARIANT point, VARIANT normal, HostSurface** surface) {
  ResetOut(surface);
  return Serve(CallLine("HostBody.CreatePlanarSurface").Arg("point", point).Arg("normal", normal), [&](bool nothing) {
    Deref(surface);
    auto made = std::make_shared<Surface>();
    made->kind = SurfaceKind::Plane;
    made->point = Point3(point);
    made->normal = Point3(normal);
    AddSurface(std::move(made), nothing, surface);
  });
}

// The profile must be a PlainObject holding a line. A null profile gives E_POINTER, and any other
// object gives E_INVALIDARG.
HRESULT BodyObject::CreateRevolutionSurface(IDispatch* profile, VARIANT point, VARIANT axis, VARIANT range,
                                            HostSurface** surface) {
  ResetOut(surface);
  CallLine line("HostBody.CreateRevolutionSurface");
  line.Arg("profile", profile).Arg("point", point).Arg("axis", axis).Arg("range", range);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(surface);
    const PlainObject* profileLine = HostObjectOf<PlainObject>(profile);
    if (!profileLine || !profileLine->line()) throw ComError(profile ? E_INVALIDARG : E_POINTER);
    auto made = std::make_shared<Surface>();
    made->kind = SurfaceKind::Revolution;
    made->profile = profileLine->line();
    made->point = Point3(point);
    made->axis = Point3(axis);
    // The range is kept with however many numbers it has.
    made->range = ReadDoubles(range);
    AddSurface(std::move(made), nothing, surface);
  });
}

// The line is handed out but not stored in the body. Its points are parsed before the nothing
// check, so a malformed point still fails.
HRESULT BodyObject::CreateLine(VARIANT point, VARIANT direction, IDispatch** line) {
  ResetOut(line);
  return Serve(CallLine("HostBody.CreateLine").Arg("point", point).Arg("direction", direction), [&](bool nothing) {
    Deref(line);
    const HostLine made{Point3(point), Point3(direction)};
    if (nothing) return;
    const std::string text = "line point=" + ListText<double>(made.point) + " direction=" + ListText<double>(made.direction);
    HandOut(ComObject<PlainObject>::Create(text, made), line);
  });
}

HRESULT BodyObject::CreateBSplineSurface(VARIANT header, VARIANT uKnots, VARIANT vKnots, VARIANT poles,
                                         HostSurface** surface) {
  ResetOut(surface);
  CallLine line("HostBody.CreateBSplineSurface");
  line.Arg("header", header).Arg("uknots", uKnots).Arg("vknots", vKnots).Arg("poles", poles);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(surface);
    auto made = std::make_shared<Surface>();
    made->kind = SurfaceKind::BSpline;
    made->header = ReadLongs(header);
    made->uKnots = ReadDoubles(uKnots);
    made->vKnots = ReadDoubles(vKnots);
    made->poles = ReadDoubles(poles);
    // Header: v order, u order, v pole count, u pole count, 0, 0, values per pole, 0.
    if (auto why = SurfaceFault(*made)) Refuse(*why);
    AddSurface(std::move(made), nothing, surface);
  });
}

// The box needs at least four numbers, taken as u min, u max, v min, v max; any more are ignored.
// The flags are stored as given.
HRESULT BodyObject::CreateUntrimmedFace(LONG uFlag, LONG vFlag, VARIANT box, VARIANT_BOOL* created) {
  ResetOut(created);
  CallLine line("HostBody.CreateUntrimmedFace");
  line.Arg("body", static_cast<LONG>(body_->id)).Arg("uFlag", uFlag).Arg("vFlag", vFlag).Arg("box", box);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(created);
    const std::vector<double> numbers = ReadDoubles(box);
    if (numbers.size() < 4) throw ComError(E_INVALIDARG);
    auto surface = PendingSurface();
    if (nothing || !surface) return;
    surface->usedByFace = true;
    auto face = std::make_shared<Face>();
    face->index = static_cast<int>(body_->faces.size());
    face->surface = std::move(surface);
    face->box = std::array<double, 4>{numbers[0], numbers[1], numbers[2], numbers[3]};
    face->uFlag = uFlag;
    face->vFlag = vFlag;
    body_->faces.push_back(std::move(face));
    *created = VARIANT_TRUE;
  });
}

// Copying `faces` copies the pointers, so both bodies share the same Face objects and any later
// change to a face shows in both. Surfaces not yet made faces stay with this body.
HRESULT BodyObject::CreateBody(HostBody** body) {
  ResetOut(body);
  return Serve(CallLine("HostBody.CreateBody").Arg("body", static_cast<LONG>(body_->id)), [&](bool nothing) {
    Deref(body);
    if (nothing) return;
    // The new body holds this body's faces as they are now.
    auto made = std::make_shared<Body>();
    made->id = ++session().bodyCount;
    made->faces = body_->faces;
    made->finished = body_->finished;
    made->finishTolerance = body_->finishTolerance;
    // Keeping the new body in `derived` ties its lifetime to this body as well as to the object
    // handed out.
    body_->derived.push_back(made);
    HandOut(ComObject<BodyObject>::Create(sessionPtr(), made), body);
  });
}

// Faces keep their own surfaces, so only surfaces never made a face are dropped.
HRESULT BodyObject::ReleaseSurfaces() {
  return Serve(CallLine("HostBody.ReleaseSurfaces").Arg("body", static_cast<LONG>(body_->id)), [&](bool nothing) {
    if (nothing) return;
    std::erase_if(body_->surfaces, [](const auto& s) { return !s->usedByFace; });
    ++body_->surfaceReleases;
  });
}

// ---- Faces ---------------------------------------------------------------------

FaceObject::FaceObject(std::shared_ptr<HostSession> session, std::shared_ptr<Body> body, std::shared_ptr<Face> face)
    : HostObject(std::move(session)), body_(std::move(body)), face_(std::move(face)) {}

std::string FaceObject::Describe() const {
  return "face " + std::to_string(face_->index) + " of body " + std::to_string(body_->id);
}

// The face is found by pointer in the body's list. If it has been removed from the list, or it is
// the last face, the out pointer stays empty. Each call searches from the start, so walking n
// faces takes on the order of n² steps.
HRESULT FaceObject::GetNextFace(IDispatch** face) {
  ResetOut(face);
  return Serve(CallLine("HostSurfaceSource.GetNextFace").Arg("face", static_cast<IUnknown*>(
                                                                          static_cast<HostSurfaceSource*>(this))),
               [&](bool nothing) {
                 Deref(face);
                 const auto& faces = body_->faces;
                 auto at = std::find(faces.begin(), faces.end(), face_);
                 if (nothing || at == faces.end() || ++at == faces.end()) return;
                 HandOutDispatch<HostSurfaceSource>(ComObject<FaceObject>::Create(sessionPtr(), body_, *at), face);
               });
}

// Counts, from zero, only the attributes of the wanted definition. For example, index 1 is the
// second such attribute, skipping others in between. A negative index or one past the count leaves
// the out pointer empty.
HRESULT FaceObject::FindAttribute(HostAttributeDefinition* definition, LONG index, HostAttribute** attribute) {
  ResetOut(attribute);
  CallLine line("HostEntity.FindAttribute");
  line.Arg("entity", static_cast<IUnknown*>(static_cast<HostEntity*>(this))).Arg("definition", definition);
  line.Arg("index", index);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(attribute);
    const auto* wanted = HostObjectOf<AttributeDefinitionObject>(definition);
    if (!wanted) throw ComError(definition ? E_INVALIDARG : E_POINTER);
    if (nothing || index < 0) return;
    LONG seen = 0;
    for (const auto& instance : face_->attributes) {
      if (instance->definition != wanted->definition()) continue;
      if (seen++ == index) {
        HandOut(ComObject<AttributeObject>::Create(sessionPtr(), instance), attribute);
        return;
      }
    }
  });
}

}  // namespace ov::host
