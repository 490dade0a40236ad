#pragma once
// Within the platform: the registry file as it stands now, shared.
#include <memory>

#include "platform/registry_tree.h"

namespace ov::reg {

// The registry as ReadRegistry reads it (the file looked at now), shared with
// every reader of the same version rather than copied: the Reg* calls read it
// at every call. out is set only on success.
LONG ReadCurrentRegistry(std::shared_ptr<const RegistryTree>& out);

}  // namespace ov::reg
