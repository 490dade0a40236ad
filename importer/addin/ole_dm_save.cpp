// SaveAsOVP: the solids as one part document, or as an assembly of one
// instance per solid, all at the origin.
#include <string>

#include "addin/ole_dm_server.h"
#include "kernel/part_interfaces.h"
#include "platform/com.h"
#include "platform/owned_values.h"

namespace ov {

namespace {

// The part, placement and assembly objects are accepted from any of these three contexts.
constexpr DWORD kDocumentContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// Creates the object and answers it as I; a failed creation raises its HRESULT instead of
// answering an empty pointer.
template <class I>
ComPtr<I> CreateDocumentObject(const CLSID& clsid) {
  ComPtr<I> made;
  RaiseIfFailed(CoCreateInstance(clsid, nullptr, kDocumentContext, IidOf<I>(), made.PutVoid()));
  return made;
}

// Each call makes a new part document around the solid, so an assembly of n solids makes n parts.
ComPtr<IOVPart> PartOf(IDispatch* solid) {
  auto part = CreateDocumentObject<IOVPart>(CLSID_OVPart);
  RaiseIfFailed(part->putref_Solid(solid));
  return part;
}

}  // namespace

HRESULT CATIAOleDM::SaveAsOVP(BSTR fileName) {
  return ComBoundary([&] {
    // With no solids nothing is created or saved and nothing is raised.
    if (solids_.empty()) return;
    if (solids_.size() == 1) {
      RaiseIfFailed(PartOf(solids_[0])->SaveAs(fileName));
      return;
    }
    auto assembly = CreateDocumentObject<IOVAssembly>(CLSID_OVAssembly);
    // k counts from 1 so that the names follow list order: three solids give Instance_1,
    // Instance_2 and Instance_3.
    for (std::size_t k = 1; k <= solids_.size(); ++k) {
      const auto part = PartOf(solids_[k - 1]);
      const auto placement = CreateDocumentObject<IOVPlacement>(CLSID_OVPlacement);
      RaiseIfFailed(placement->set_Translation(0.0, 0.0, 0.0));
      ComPtr<IOVAssemblyInstances> instances;
      RaiseIfFailed(assembly->get_Instances(instances.Put()));
      const BstrText name("Instance_" + std::to_string(k));
      ComPtr<IOVInstance> instance;
      RaiseIfFailed(instances->Add(name.get(), part.get(), placement.get(), instance.Put()));
    }
    // The assembly is saved once, after every instance is added; a step that fails before this
    // raises, and nothing is saved.
    RaiseIfFailed(assembly->SaveAs(fileName));
  });
}

}  // namespace ov
