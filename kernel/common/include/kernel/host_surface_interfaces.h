#pragma once
// The CAD host's own surface interfaces, as far as the faceter uses them: when a
// host surface cannot tell its periodicity through DMSurfaceEval, the host's
// parameterisation record says which directions close on themselves.
//
// Only two methods are ever called: HostSurfaceSource::GetParameterization
// (slot 20) and HostSurfaceParameterization::GetParamRanges (slot 43). The
// slots before them belong to the host; they are declared so that the two
// called methods land at their slots, and nothing here calls them.
#include "kernel/kernel_ids.h"
#include "platform/unknown.h"

struct HostSurfaceParameterization;

// The host slots nobody here calls (their arguments are unknown), as lists
// for X(n): those before HostSurfaceSource's call, and those before
// HostSurfaceParameterization's. Implementations name them ReservedN too.
#define OV_HOST_SOURCE_RESERVED_SLOTS(X) \
  X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(17) X(18) X(19)
#define OV_HOST_PARAMETERIZATION_RESERVED_SLOTS(X)                                                          \
  OV_HOST_SOURCE_RESERVED_SLOTS(X)                                                                         \
  X(20) X(21) X(22) X(23) X(24) X(25) X(26) X(27) X(28) X(29) X(30) X(31) X(32) X(33) X(34) X(35) X(36) \
  X(37) X(38) X(39) X(40) X(41) X(42)
#define OV_HOST_RESERVED(n) STDMETHOD(Reserved##n)(void* argument) = 0;

// The parameter ranges of a host surface. Each kind code is an i32 in an
// 8-byte slot, as the host lays the record out.
struct HostParamRanges {
  double uLow = 0.0;
  double uHigh = 0.0;
  double vLow = 0.0;
  double vHigh = 0.0;
  alignas(8) LONG uKind = 0;
  alignas(8) LONG vKind = 0;
};
static_assert(sizeof(HostParamRanges) == 48);

// The host's parameterisation kinds of a direction that repeats, with the
// range's length as its period.
inline constexpr LONG kHostPeriodicParamKinds[] = {13701, 13736};

constexpr bool IsPeriodicHostParamKind(LONG kind) {
  for (LONG periodic : kHostPeriodicParamKinds)
    if (kind == periodic) return true;
  return false;
}

// Asked of a surface through QueryInterface.
struct HostSurfaceSource : IUnknown {
  OV_HOST_SOURCE_RESERVED_SLOTS(OV_HOST_RESERVED)
  // 20: a new reference to the surface's parameterisation.
  STDMETHOD(GetParameterization)(HostSurfaceParameterization** parameterization) = 0;
};
OV_DECLARE_IID(HostSurfaceSource, "83A33D3E-27C5-11CE-BFD4-00400513BB57");

struct HostSurfaceParameterization : IUnknown {
  OV_HOST_PARAMETERIZATION_RESERVED_SLOTS(OV_HOST_RESERVED)
  // 43: fills ranges.
  STDMETHOD(GetParamRanges)(HostParamRanges* ranges) = 0;
};
OV_BIND_IID(HostSurfaceParameterization);

#undef OV_HOST_RESERVED
