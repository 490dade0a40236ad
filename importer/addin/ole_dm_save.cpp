// SaveAsOVP: the solids as one part document, or as an assembly of one
// instance per solid, all at the origin.
#include <memory>
#include <string>

#include "addin/ole_dm_server.h"
#include "kernel/part_interfaces.h"
#include "platform/com.h"

namespace ov {

namespace {

constexpr DWORD kDocumentContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

template <class I>
ComPtr<I> CreateDocumentObject(const CLSID& clsid) {
  ComPtr<I> made;
  RaiseIfFailed(CoCreateInstance(clsid, nullptr, kDocumentContext, IidOf<I>(), made.PutVoid()));
  return made;
}

ComPtr<IOVPart> PartOf(IDispatch* solid) {
  auto part = CreateDocumentObject<IOVPart>(CLSID_OVPart);
  RaiseIfFailed(part->putref_Solid(solid));
  return part;
}

struct BstrFree {
  void operator()(OLECHAR* text) const { SysFreeString(text); }
};
using OwnedBstr = std::unique_ptr<OLECHAR, BstrFree>;

OwnedBstr InstanceName(std::size_t k) {
  const std::string text = "Instance_" + std::to_string(k);
  const std::u16string wide(text.begin(), text.end());
  OwnedBstr name(SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
  if (!name) throw ComError(E_OUTOFMEMORY);
  return name;
}

}  // namespace

HRESULT CATIAOleDM::SaveAsOVP(BSTR fileName) {
  return ComBoundary([&] {
    if (solids_.empty()) return;
    if (solids_.size() == 1) {
      RaiseIfFailed(PartOf(solids_[0])->SaveAs(fileName));
      return;
    }
    auto assembly = CreateDocumentObject<IOVAssembly>(CLSID_OVAssembly);
    for (std::size_t k = 1; k <= solids_.size(); ++k) {
      const auto part = PartOf(solids_[k - 1]);
      const auto placement = CreateDocumentObject<IOVPlacement>(CLSID_OVPlacement);
      RaiseIfFailed(placement->set_Translation(0.0, 0.0, 0.0));
      ComPtr<IOVAssemblyInstances> instances;
      RaiseIfFailed(assembly->get_Instances(instances.Put()));
      ComPtr<IOVInstance> instance;
      RaiseIfFailed(instances->Add(InstanceName(k).get(), part.get(), placement.get(), instance.Put()));
    }
    RaiseIfFailed(assembly->SaveAs(fileName));
  });
}

}  // namespace ov
