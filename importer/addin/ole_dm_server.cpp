// The CATIA file server's D&M side, its file name and its solid list.
#include <vector>

#include "addin/ole_dm_server.h"
#include "kernel/enum_array.h"
#include "kernel/geo_box.h"
#include "platform/com.h"
#include "platform/guid.h"

// The automation table of IOVCATIAOleDM: Parts as a property get and SaveAsOVP as a method, under
// the ids of ov::dispid::IOVCATIAOleDM. It is built on the first call and shared by every later
// one.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<IOVCATIAOleDM>::Info() {
  namespace id = dispid::IOVCATIAOleDM;
  static const DispInterfaceInfo info{IID_IOVCATIAOleDM,
                                      "IOVCATIAOleDM",
                                      {
                                          DispGet<&IOVCATIAOleDM::get_Parts>("Parts", id::Parts),
                                          DispMethod<&IOVCATIAOleDM::SaveAsOVP>("SaveAsOVP", id::SaveAsOVP),
                                      }};
  return info;
}

namespace ov {

namespace {

// I of object, or a COM error E_POINTER when it has none.
template <class I>
ComPtr<I> Required(IUnknown* object) {
  ComPtr<I> answer;
  // A null object, a failed query and a query that succeeds with no pointer all raise E_POINTER,
  // so callers may use the answer without checking it.
  if (!object || FAILED(object->QueryInterface(IidOf<I>(), answer.PutVoid())) || !answer) throw ComError(E_POINTER);
  return answer;
}

}  // namespace

HRESULT CATIAOleDM::get_Parts(IOVCATIAPartsCollection** parts) {
  // The collection's address is written as it is; its own count is not raised here.
  return ComBoundary([&] { Deref(parts) = &parts_; });
}

// The parts collection shares solids_ by reference, so Add puts the solid's IDispatch at the tail
// of this object's list. A solid without IDispatch raises the failed query.
void CATIAOleDM::AppendSolid(IOVSolid* solid) {
  ComPtr<IDispatch> automation;
  RaiseIfFailed(Deref(solid).QueryInterface(IID_IDispatch, automation.PutVoid()));
  parts_.Add(automation.get());
}

HRESULT CATIAOleDM::EnumSolids(DMSolidEnum** solids) {
  // A null out pointer answers E_HANDLE, not E_POINTER. *solids is cleared first, so an empty list
  // leaves it null and answers S_FALSE.
  if (!solids) return E_HANDLE;
  *solids = nullptr;
  if (solids_.empty()) return S_FALSE;
  return ComBoundary([&] {
    // The topologies keep their references here while the enumerator is built, so the raw pointers
    // in items stay valid through HandOutEnumArray.
    std::vector<ComPtr<DMSolidTopology>> topologies;
    for (IDispatch* solid : solids_) {
      ComPtr<DMSolidTopology> topology;
      if (solid && SUCCEEDED(solid->QueryInterface(IID_DMSolidTopology, topology.PutVoid())) && topology)
        topologies.push_back(std::move(topology));
    }
    std::vector<IUnknown*> items;
    items.reserve(topologies.size());
    for (const auto& topology : topologies) items.push_back(topology.get());
    HandOutEnumArray(solids, IID_DMSolidEnum, items);
  });
}

HRESULT CATIAOleDM::Render(LONG flags, IUnknown* renderer) {
  return ComBoundary([&] {
    // The first solid that fails stops the loop and its code is the answer, so the solids after it
    // are not drawn.
    for (IDispatch* solid : solids_) RaiseIfFailed(Required<DMRenderable>(solid)->Render(flags, renderer));
  });
}

HRESULT CATIAOleDM::GetBox(LONG flags, double* box) {
  return ComBoundary([&] {
    Deref(box);
    GeoBox3 result;
    for (IDispatch* solid : solids_) {
      double corners[6];
      // Each solid's corners start as the empty box, so a solid whose GetBox succeeds without
      // writing them adds nothing to the union.
      GeoBox3::Empty().CopyTo(corners);
      RaiseIfFailed(Required<DMBoundingBox>(solid)->GetBox(flags, corners));
      BoxUnion(result, GeoBox3::FromArray(corners));
    }
    result.CopyTo(box);
  });
}

HRESULT CATIAOleDM::GetClassID(CLSID* pClassID) {
  return ComBoundary([&] { Deref(pClassID) = CLSID_OVCATIAOleDM; });
}

HRESULT CATIAOleDM::GetCurFile(LPOLESTR* ppszFileName) {
  return ComBoundary([&] {
    Deref(ppszFileName) = nullptr;
    // With no file loaded the answer is a null name; otherwise it is a task-memory copy of the
    // stored name, converted through UTF-8.
    if (has_file_name_) RaiseIfFailed(Utf8ToTaskMem(Utf16ToUtf8(file_name_), ppszFileName));
  });
}

}  // namespace ov
