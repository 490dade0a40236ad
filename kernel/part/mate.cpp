/*
 * Resolves a mate's plane paths through nested assemblies and serves its stored data. ResolveAt
 * handles one path segment per instance: a part answers the plane by name, while an assembly looks
 * up the instance named by the text before the first colon and recurses on the rest. SetMateData
 * stores the instances and paths. SolveMate caches planes and placements, and a getter whose
 * cached value is null calls it first.
 */
#include "mate.h"

namespace ov::part {

namespace {

// Deeper than any real assembly; only an assembly that contains itself under
// an empty instance name gets here, and it must not recurse for ever.
constexpr int kMaxDepth = 256;

ComPtr<IOVDispGeoPlane3> ResolveAt(IOVInstance& instance, std::u16string_view path, int depth) {
  if (depth > kMaxDepth) throw ComError(E_FAIL);
  ComPtr<IOVParts> parts;
  RaiseIfFailed(instance.get_Part(parts.Put()));
  if (!parts) throw ComError(E_FAIL);

  ComPtr<IOVPart> part;
  // A part ends the walk: all of the remaining path, colons included, is the plane's name.
  if (SUCCEEDED(parts.As(part))) {
    const BstrText name(path);
    ComPtr<IDispatch> found;
    RaiseIfFailed(part->get_Plane(name.get(), found.Put()));
    ComPtr<IOVDispGeoPlane3> plane;
    RaiseIfFailed(found.As(plane));
    return plane;
  }

  ComPtr<IOVAssembly> assembly;
  RaiseIfFailed(parts.As(assembly));
  // "Arm::Top" gives head "Arm" and rest "Top". "Arm" or "Arm::" gives head "Arm" and an empty
  // rest.
  const std::size_t colon = path.find(u':');
  const std::u16string_view head = path.substr(0, colon);
  std::u16string_view rest;
  if (colon != std::u16string_view::npos) {
    const std::size_t after = path.find_first_not_of(u':', colon);
    rest = after == std::u16string_view::npos ? std::u16string_view() : path.substr(after);
  }
  ComPtr<IOVAssemblyInstances> instances;
  RaiseIfFailed(assembly->get_Instances(instances.Put()));
  if (!instances) throw ComError(E_FAIL);
  const BstrText name(head);
  OwnedVariant item;
  VARIANT* value = item.Put();
  HRESULT hr = instances->get_Item(name.get(), value);
  // A VARIANT that is not a dispatch is converted in place; a null dispatch pointer fails with
  // E_FAIL.
  if (SUCCEEDED(hr) && value->vt != VT_DISPATCH) hr = VariantChangeType(value, value, 0, VT_DISPATCH);
  ComPtr<IOVInstance> next;
  if (SUCCEEDED(hr)) hr = value->pdispVal ? value->pdispVal->QueryInterface(IID_IOVInstance, next.PutVoid()) : E_FAIL;
  RaiseIfFailed(hr);
  return ResolveAt(*next.get(), rest, depth + 1);
}

template <class I>
void HandOutResolved(Mate& mate, const ComPtr<I>& resolved, I** out) {
  Deref(out) = nullptr;
  // SolveMate runs only when nothing is cached, and its failure is raised; resolved refers to the
  // member itself, so after a successful solve the freshly filled value is handed out.
  if (!resolved) RaiseIfFailed(mate.SolveMate());
  HandOut(out, resolved.get());
}

}  // namespace

ComPtr<IOVDispGeoPlane3> ResolvePlane(IOVInstance* instance, std::u16string_view path) {
  return ResolveAt(Deref(instance), path, 0);
}

std::span<const IID* const> Mate::ErrorInfoInterfaces() {
  static const IID* const kInterfaces[] = {&IID_IOVAssemblyMate};
  return kInterfaces;
}

void Mate::SetMateData(IOVInstance* first, BSTR plane1, IOVInstance* second, BSTR plane2, LONG side, double offset) {
  // Both instances are converted before any member changes, so if either conversion fails the mate
  // stays as it was.
  Held<Instance> one = ObjectBehind<Instance>(first);
  Held<Instance> two = ObjectBehind<Instance>(second);
  first_ = std::move(one);
  second_ = std::move(two);
  path1_ = BstrChars(plane1);
  path2_ = BstrChars(plane2);
  side_ = side;
  offset_ = offset;
}

HRESULT Mate::SolveMate() {
  return ComBoundary([&] {
    // Planes resolve before placements; a failure part way keeps whatever was already assigned.
    if (!first_ || !second_) throw ComError(E_FAIL);
    plane1_ = ResolvePlane(first_->Self(), path1_);
    plane2_ = ResolvePlane(second_->Self(), path2_);
    RaiseIfFailed(first_->get_Place(placement1_.Put()));
    RaiseIfFailed(second_->get_Place(placement2_.Put()));
  });
}

HRESULT Mate::get_Is1(IOVInstance** instance) {
  return ComBoundary([&] { HandOut(instance, first_ ? first_->Self() : nullptr); });
}

HRESULT Mate::get_Is2(IOVInstance** instance) {
  return ComBoundary([&] { HandOut(instance, second_ ? second_->Self() : nullptr); });
}

HRESULT Mate::get_Plane1(IOVDispGeoPlane3** plane) {
  return ComBoundary([&] { HandOutResolved(*this, plane1_, plane); });
}

HRESULT Mate::get_Plane2(IOVDispGeoPlane3** plane) {
  return ComBoundary([&] { HandOutResolved(*this, plane2_, plane); });
}

HRESULT Mate::get_Pl1(IOVPlacement** placement) {
  return ComBoundary([&] { HandOutResolved(*this, placement1_, placement); });
}

HRESULT Mate::get_Pl2(IOVPlacement** placement) {
  return ComBoundary([&] { HandOutResolved(*this, placement2_, placement); });
}

HRESULT Mate::get_Offset(double* offset) {
  return ComBoundary([&] { Deref(offset) = offset_; });
}

HRESULT Mate::get_Side(LONG* side) {
  return ComBoundary([&] { Deref(side) = side_; });
}

HRESULT Mate::IsOn(IUnknown* nm, VARIANT_BOOL* Ret) {
  return ComBoundary([&] {
    // nm is compared by pointer with each instance's IOVInstance, so it must be that exact
    // interface pointer; a null nm is never on.
    const bool on = nm && ((first_ && nm == first_->Self()) || (second_ && nm == second_->Self()));
    Deref(Ret) = on ? 1 : 0;
  });
}

HRESULT Mate::OtherArg(IUnknown* is, IUnknown** Ret) {
  return ComBoundary([&] {
    // Any is other than the second instance, null included, gets the second instance back.
    const bool isSecond = second_ && is == second_->Self();
    const Held<Instance>& other = isSecond ? first_ : second_;
    HandOut<IUnknown>(Ret, other ? other->Self() : nullptr);
  });
}

}  // namespace ov::part
