#pragma once
// The document the CATIA file server saves (SaveAsOVP), made again in memory
// over the server's own solids, as the server makes it: a part of the one
// solid, or an assembly of one instance a solid, each at the origin, in the
// server's order. Drawn from it, the drawing is that of the saved document
// without reading it back: the imported model is in memory once, not a
// second time beside the first.
#include "addin/ole_dm_interfaces.h"
#include "kernel/part_interfaces.h"
#include "platform/com_ptr.h"

namespace ov::ovimport {

// The document over the server's solids; its objects hold the solids, not
// copies. The first failing call's answer, when one fails.
HRESULT ImportedDocument(IOVCATIAOleDM& server, ComPtr<IOVParts>& document);

}  // namespace ov::ovimport
