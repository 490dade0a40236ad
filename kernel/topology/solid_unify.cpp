// Placeholder: surface unification.
#include "solid.h"

namespace ov::topology {

HRESULT Solid::UnifySurfaces() { return E_NOTIMPL; }

}  // namespace ov::topology
