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

// A host slot nobody here calls; its arguments are unknown.
#define OV_HOST_RESERVED(n) STDMETHOD(Reserved##n)(void* argument) = 0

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
  OV_HOST_RESERVED(3);
  OV_HOST_RESERVED(4);
  OV_HOST_RESERVED(5);
  OV_HOST_RESERVED(6);
  OV_HOST_RESERVED(7);
  OV_HOST_RESERVED(8);
  OV_HOST_RESERVED(9);
  OV_HOST_RESERVED(10);
  OV_HOST_RESERVED(11);
  OV_HOST_RESERVED(12);
  OV_HOST_RESERVED(13);
  OV_HOST_RESERVED(14);
  OV_HOST_RESERVED(15);
  OV_HOST_RESERVED(16);
  OV_HOST_RESERVED(17);
  OV_HOST_RESERVED(18);
  OV_HOST_RESERVED(19);
  // 20: a new reference to the surface's parameterisation.
  STDMETHOD(GetParameterization)(HostSurfaceParameterization** parameterization) = 0;
};
OV_DECLARE_IID(HostSurfaceSource, "83A33D3E-27C5-11CE-BFD4-00400513BB57");

struct HostSurfaceParameterization : IUnknown {
  OV_HOST_RESERVED(3);
  OV_HOST_RESERVED(4);
  OV_HOST_RESERVED(5);
  OV_HOST_RESERVED(6);
  OV_HOST_RESERVED(7);
  OV_HOST_RESERVED(8);
  OV_HOST_RESERVED(9);
  OV_HOST_RESERVED(10);
  OV_HOST_RESERVED(11);
  OV_HOST_RESERVED(12);
  OV_HOST_RESERVED(13);
  OV_HOST_RESERVED(14);
  OV_HOST_RESERVED(15);
  OV_HOST_RESERVED(16);
  OV_HOST_RESERVED(17);
  OV_HOST_RESERVED(18);
  OV_HOST_RESERVED(19);
  OV_HOST_RESERVED(20);
  OV_HOST_RESERVED(21);
  OV_HOST_RESERVED(22);
  OV_HOST_RESERVED(23);
  OV_HOST_RESERVED(24);
  OV_HOST_RESERVED(25);
  OV_HOST_RESERVED(26);
  OV_HOST_RESERVED(27);
  OV_HOST_RESERVED(28);
  OV_HOST_RESERVED(29);
  OV_HOST_RESERVED(30);
  OV_HOST_RESERVED(31);
  OV_HOST_RESERVED(32);
  OV_HOST_RESERVED(33);
  OV_HOST_RESERVED(34);
  OV_HOST_RESERVED(35);
  OV_HOST_RESERVED(36);
  OV_HOST_RESERVED(37);
  OV_HOST_RESERVED(38);
  OV_HOST_RESERVED(39);
  OV_HOST_RESERVED(40);
  OV_HOST_RESERVED(41);
  OV_HOST_RESERVED(42);
  // 43: fills ranges.
  STDMETHOD(GetParamRanges)(HostParamRanges* ranges) = 0;
};
OV_BIND_IID(HostSurfaceParameterization);

#undef OV_HOST_RESERVED
