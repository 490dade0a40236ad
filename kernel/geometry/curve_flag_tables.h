#pragma once
// Class flag queries given as a table per class (curve_flags.h says what the
// queries are). 3D curves answer closed, a second flag, planar and a last
// flag that is always 0; 2D curves have no planar flag. A class only names
// its table:
//
//   class OVGeoEllipse3 : ..., public Curve3FlagQueries<kEllipse3Flags> {};
#include "curve_flags.h"

namespace ov::geometry {

// One flag: its value, or E_NOTIMPL without touching the output. A null
// output is refused with E_POINTER, or with E_HANDLE where a class has always
// answered that.
struct ClassFlag {
  LONG value = 0;
  bool supported = true;
  bool nullIsHandle = false;

  HRESULT Answer(LONG* out) const {
    if (!supported) return E_NOTIMPL;
    if (!out && nullIsHandle) return E_HANDLE;
    return WriteCurveFlag(out, value);
  }
};

inline constexpr ClassFlag kFlagNotImplemented{0, false, false};
inline constexpr ClassFlag kFlag0{0, true, false};
inline constexpr ClassFlag kFlag1{1, true, false};

struct Curve3Flags {
  ClassFlag closed, second, planar, last;
};
struct Curve2Flags {
  ClassFlag closed, second, last;
};

template <const Curve3Flags& Flags>
struct Curve3FlagQueries {
  HRESULT ClosedFlag(LONG* out) const { return Flags.closed.Answer(out); }
  HRESULT SecondFlag(LONG* out) const { return Flags.second.Answer(out); }
  HRESULT PlanarFlag(LONG* out) const { return Flags.planar.Answer(out); }
  HRESULT LastFlag(LONG* out) const { return Flags.last.Answer(out); }
};

template <const Curve2Flags& Flags>
struct Curve2FlagQueries {
  HRESULT ClosedFlag(LONG* out) const { return Flags.closed.Answer(out); }
  HRESULT SecondFlag(LONG* out) const { return Flags.second.Answer(out); }
  HRESULT LastFlag(LONG* out) const { return Flags.last.Answer(out); }
};

// ---- The tables -------------------------------------------------------------------

// Polylines know neither whether they close nor whether they are flat.
inline constexpr Curve3Flags kPolyline3Flags{kFlagNotImplemented, kFlagNotImplemented, kFlagNotImplemented, kFlag0};
inline constexpr Curve2Flags kPolyline2Flags{kFlagNotImplemented, kFlagNotImplemented, kFlag0};

inline constexpr Curve3Flags kEllipse3Flags{kFlag1, kFlag0, kFlag1, kFlag0};
inline constexpr Curve2Flags kEllipse2Flags{kFlag1, kFlag0, kFlag0};

// Hyperbolas and parabolas: open, and the last flag refuses a null output
// with E_HANDLE.
inline constexpr ClassFlag kConicLastFlag{0, true, true};
inline constexpr Curve3Flags kConic3Flags{kFlag0, kFlag0, kFlag1, kConicLastFlag};
inline constexpr Curve2Flags kConic2Flags{kFlag0, kFlag0, kConicLastFlag};

}  // namespace ov::geometry
