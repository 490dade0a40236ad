// Placeholder: sewing.
#include "solid.h"

namespace ov::topology {

HRESULT Solid::Sew() { return E_NOTIMPL; }

}  // namespace ov::topology
