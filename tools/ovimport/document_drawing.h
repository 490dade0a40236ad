#pragma once
// A part or assembly document drawn as VRML 2.0 through the part server's
// interfaces, handed out in pieces. A part's drawing is one piece: its whole
// ExportVRML text. An assembly's is, as its own ExportVRML puts it together,
// its header, then each instance's ExportVRML text in the order of its
// instance list (newest first), then its closing; an assembly's attributes
// write nothing in VRML 2.0. Asked of it instance by instance, the drawing
// of an assembly of many solids is never held whole, in the server nor here.
#include <functional>
#include <string_view>

#include "kernel/part_interfaces.h"

namespace ov::ovimport {

// Each piece in UTF-8, in order. The first failing call's answer, when one
// fails: what came before it has been handed out.
HRESULT DrawDocument(IOVParts& document, const std::function<void(std::string_view)>& piece);

}  // namespace ov::ovimport
