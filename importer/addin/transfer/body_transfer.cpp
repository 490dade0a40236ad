#include "transfer/body_transfer.h"

#include "kernelwriter/kernel_calls.h"

namespace ov {

namespace {
AttributeDefinitionSource definition_source = nullptr;
}  // namespace

void SetAttributeDefinitionSource(AttributeDefinitionSource source) { definition_source = source; }

void TransferBodyBySurfaces(HostApplication*, HostPartDocument*, DMSolidContainer*, double, bool) {
  throw KernelCallError(E_NOTIMPL, GUID_NULL);
}

void TransferBodyDirect(HostApplication*, HostPartDocument*, DMSolidContainer*) {
  throw KernelCallError(E_NOTIMPL, GUID_NULL);
}

}  // namespace ov
