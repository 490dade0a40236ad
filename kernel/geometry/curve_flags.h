#pragma once
// The class flag queries of the curve classes. They are plain members of each
// class, part of no interface and called by nothing in the system; they are
// kept so that a curve answers what it is (closed, planar ...) when asked
// directly. Each writes one LONG.
#include "platform/com_error.h"

namespace ov::geometry {

inline HRESULT WriteCurveFlag(LONG* flag, LONG value) {
  return ComBoundary([&] { Deref(flag) = value; });
}

}  // namespace ov::geometry
