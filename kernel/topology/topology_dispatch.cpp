// The dispatch descriptions of the entities' dual interfaces.
//
// Most members bind straight to their methods. The exceptions take pointers to
// doubles, which automation cannot pass as such: an edge's or half-edge's
// range comes as two numbers, a face's corners as two arrays of at least two
// numbers each, and a vertex's SetGeometry2 accepts any value and ignores it.
#include "kernel/topology_interfaces.h"
#include "platform/com_error.h"
#include "platform/oleauto.h"
#include "platform/owned_values.h"

namespace ov::topology {

namespace {

// The first two numbers of a one-dimensional array of doubles or of VARIANTs
// that convert to doubles. Anything else is DISP_E_TYPEMISMATCH.
HRESULT ReadPair(const VARIANT& argument, double pair[2]) {
  // VariantCopyInd follows a VT_BYREF argument to the value it points at, so an array passed by
  // reference reads like one passed by value.
  OwnedVariant owned;
  // A failed copy is reported as a type mismatch, not as the copy's own error.
  if (FAILED(VariantCopyInd(owned.Put(), &argument))) return DISP_E_TYPEMISMATCH;
  const VARIANT& value = owned.get();
  // Inside ComBoundary, a ComError thrown below becomes the HRESULT returned, so every rejection
  // ends as DISP_E_TYPEMISMATCH.
  return ComBoundary([&] {
    // Only a VARIANT with the VT_ARRAY flag has a valid parray. A scalar leaves array null and is
    // rejected on the next line.
    SAFEARRAY* array = (value.vt & VT_ARRAY) ? value.parray : nullptr;
    if (!array || SafeArrayGetDim(array) != 1) throw ComError(DISP_E_TYPEMISMATCH);
    LONG lower = 0, upper = -1;
    RaiseIfFailed(SafeArrayGetLBound(array, 1, &lower));
    RaiseIfFailed(SafeArrayGetUBound(array, 1, &upper));
    // The array needs at least two elements. Bounds 1..2 pass and their elements 1 and 2 are read.
    // Bounds 3..3 hold one element and fail.
    if (upper <= lower) throw ComError(DISP_E_TYPEMISMATCH);
    // Stripping the flag leaves the element type, so VT_ARRAY|VT_R8 gives VT_R8.
    const auto element = static_cast<VARTYPE>(value.vt & ~VT_ARRAY);
    // Only the first two elements are read. Any further elements are ignored.
    for (LONG k = 0; k < 2; ++k) {
      // The index is offset from the array's lower bound, so arrays that are not zero-based still
      // yield their first two elements. It is a local because SafeArrayGetElement takes it by
      // address.
      LONG index = lower + k;
      if (element == VT_R8) {
        RaiseIfFailed(SafeArrayGetElement(array, &index, &pair[k]));
      } else if (element == VT_VARIANT) {
        OwnedVariant item;
        VARIANT* read = item.Put();
        RaiseIfFailed(SafeArrayGetElement(array, &index, read));
        // The element is converted in place with flags 0. For example, a VT_I4 of 3 becomes 3.0,
        // and an element that cannot convert gives a type mismatch.
        if (FAILED(VariantChangeType(read, read, 0, VT_R8))) throw ComError(DISP_E_TYPEMISMATCH);
        pair[k] = read->dblVal;
      } else {
        // Arrays typed directly as integers, such as VT_ARRAY|VT_I4, are rejected here even though
        // their values would convert.
        throw ComError(DISP_E_TYPEMISMATCH);
      }
    }
  });
}

// SetParamExtents of an edge or half-edge: two numbers handed on by address.
template <class I>
DispMember RangeMember(DISPID id) {
  // The dispatch caller passes two plain VT_R8 arguments. The thunk copies them into locals and
  // hands their addresses on, taking args[0] as the first value and args[1] as the last.
  return DispMember{"SetParamExtents", id, DISPATCH_METHOD, {VT_R8, VT_R8}, VT_EMPTY,
                    [](void* iface, VARIANT* args, VARIANT*) -> HRESULT {
                      double first = args[0].dblVal;
                      double last = args[1].dblVal;
                      return static_cast<I*>(iface)->SetParamExtents(&first, &last);
                    }};
}

}  // namespace

}  // namespace ov::topology

// Every member binds straight to its method except SetParamExtents, which goes through
// RangeMember.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVEdge>::Info() {
  namespace id = dispid::IOVEdge;
  // Built once on the first call. Every later call returns the same object.
  static const DispInterfaceInfo info{IID_IOVEdge,
                                      "IOVEdge",
                                      {
                                          DispMethod<&IOVEdge::GetGeometry>("GetGeometry", id::GetGeometry),
                                          DispMethod<&IOVEdge::SetGeometry>("SetGeometry", id::SetGeometry),
                                          DispMethod<&IOVEdge::SetOwner>("SetOwner", id::SetOwner),
                                          topology::RangeMember<IOVEdge>(id::SetParamExtents),
                                          DispMethod<&IOVEdge::SetStartVertex>("SetStartVertex", id::SetStartVertex),
                                          DispMethod<&IOVEdge::SetEndVertex>("SetEndVertex", id::SetEndVertex),
                                      }};
  return info;
}

// This uses the same RangeMember template as the edge, instantiated for IOVHEdge.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVHEdge>::Info() {
  namespace id = dispid::IOVHEdge;
  static const DispInterfaceInfo info{
      IID_IOVHEdge,
      "IOVHEdge",
      {
          DispMethod<&IOVHEdge::SetMate>("SetMate", id::SetMate),
          DispMethod<&IOVHEdge::GetGeometry>("GetGeometry", id::GetGeometry),
          DispMethod<&IOVHEdge::SetGeometry>("SetGeometry", id::SetGeometry),
          DispMethod<&IOVHEdge::SetSense>("SetSense", id::SetSense),
          topology::RangeMember<IOVHEdge>(id::SetParamExtents),
          DispMethod<&IOVHEdge::Negate>("Negate", id::Negate),
          DispMethod<&IOVHEdge::ChainAfter>("ChainAfter", id::ChainAfter),
          DispMethod<&IOVHEdge::ChainBefore>("ChainBefore", id::ChainBefore),
          DispMethod<&IOVHEdge::SetEdge>("SetEdge", id::SetEdge),
          DispMethod<&IOVHEdge::NegateAs2DCurve>("NegateAs2DCurve", id::NegateAs2DCurve),
      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVLoop>::Info() {
  namespace id = dispid::IOVLoop;
  static const DispInterfaceInfo info{IID_IOVLoop,
                                      "IOVLoop",
                                      {
                                          DispMethod<&IOVLoop::AddSubTopo>("AddSubTopo", id::AddSubTopo),
                                          DispMethod<&IOVLoop::RemoveSubTopo>("RemoveSubTopo", id::RemoveSubTopo),
                                      }};
  return info;
}

// Only SetParamExtents is hand-written here. It takes two VARIANTs because each corner holds a
// pair of numbers.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVFace>::Info() {
  namespace id = dispid::IOVFace;
  static const DispInterfaceInfo info{
      IID_IOVFace,
      "IOVFace",
      {
          DispMethod<&IOVFace::GetGeometry>("GetGeometry", id::GetGeometry),
          DispMethod<&IOVFace::SetGeometry>("SetGeometry", id::SetGeometry),
          DispMethod<&IOVFace::AddSubTopo>("AddSubTopo", id::AddSubTopo),
          DispMethod<&IOVFace::SetSense>("SetSense", id::SetSense),
          DispMember{"SetParamExtents", id::SetParamExtents, DISPATCH_METHOD, {VT_VARIANT, VT_VARIANT}, VT_EMPTY,
                     [](void* iface, VARIANT* args, VARIANT*) -> HRESULT {
                       double lower[2], upper[2];
                       // The lower corner is read before the upper one, so a bad first argument
                       // returns its error without the second being examined.
                       if (HRESULT hr = topology::ReadPair(args[0], lower); FAILED(hr)) return hr;
                       if (HRESULT hr = topology::ReadPair(args[1], upper); FAILED(hr)) return hr;
                       // The face receives the first two numbers of each array, for example lower
                       // {0, 0} and upper {1, 1}.
                       return static_cast<IOVFace*>(iface)->SetParamExtents(lower, upper);
                     }},
          DispMethod<&IOVFace::RemoveSubTopo>("RemoveSubTopo", id::RemoveSubTopo),
      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVShell>::Info() {
  namespace id = dispid::IOVShell;
  static const DispInterfaceInfo info{IID_IOVShell,
                                      "IOVShell",
                                      {
                                          DispMethod<&IOVShell::AddSubTopo>("AddSubTopo", id::AddSubTopo),
                                          DispMethod<&IOVShell::RemoveSubTopo>("RemoveSubTopo", id::RemoveSubTopo),
                                      }};
  return info;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVVertex>::Info() {
  namespace id = dispid::IOVVertex;
  static const DispInterfaceInfo info{
      IID_IOVVertex,
      "IOVVertex",
      {
          DispMethod<&IOVVertex::GetGeometry>("GetGeometry", id::GetGeometry),
          DispMethod<&IOVVertex::SetGeometry>("SetGeometry", id::SetGeometry),
          DispMethod<&IOVVertex::SetOwner>("SetOwner", id::SetOwner),
          DispMember{"SetGeometry2", id::SetGeometry2, DISPATCH_METHOD, {VT_VARIANT}, VT_EMPTY,
                     [](void* iface, VARIANT*, VARIANT*) -> HRESULT {
                       // The client's argument is never read: SetGeometry2 always receives
                       // nullptr, whatever was passed.
                       return static_cast<IOVVertex*>(iface)->SetGeometry2(nullptr);
                     }},
      }};
  return info;
}

// Unlike the other interfaces in this file, this description ends with a help string for the
// interface.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVSolid>::Info() {
  namespace id = dispid::IOVSolid;
  static const DispInterfaceInfo info{
      IID_IOVSolid,
      "IOVSolid",
      {
          DispMethod<&IOVSolid::GetGeometry>("GetGeometry", id::GetGeometry),
          DispMethod<&IOVSolid::UnifySurfaces>("UnifySurfaces", id::UnifySurfaces),
          DispMethod<&IOVSolid::Reorientate>("Reorientate", id::Reorientate),
          DispMethod<&IOVSolid::Check>("Check", id::Check),
          DispMethod<&IOVSolid::RemoveSimpleTransponent>("RemoveSimpleTransponent", id::RemoveSimpleTransponent),
          DispMethod<&IOVSolid::AddSubTopo>("AddSubTopo", id::AddSubTopo),
          DispMethod<&IOVSolid::RemoveTempTransponent>("RemoveTempTransponent", id::RemoveTempTransponent),
          DispMethod<&IOVSolid::Negate>("Negate", id::Negate),
          DispMethod<&IOVSolid::RemoveSubTopo>("RemoveSubTopo", id::RemoveSubTopo),
          DispMethod<&IOVSolid::Sew>("Sew", id::Sew),
      },
      "IOVSolid Interface"};
  return info;
}
