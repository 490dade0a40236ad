#pragma once
// How large a part is, and every tolerance that follows its size.
//
// The measure is one for every operation whose tolerance follows the part
// (the kernel writer's knit, sewing, reorientation, the drawing's seams):
// the diagonal of the box of the part's boundary points, which are the
// points its edges' own curves pass through at the two ends and the middle
// of their ranges (what an edge tells of its own box), and its vertices
// (an edge without a curve adds only its ends). Each operation takes it
// once per body, from the same points: the kernel writer from the edges it
// was given, before it knits them; sewing, reorientation and the drawing
// from the shell's edges and vertices. So all get the same size, and the
// same tolerances below.
//
// Why these points: the surfaces may reach far past the part (an untrimmed
// plane, a patch trimmed to a corner of it) and a mesh exists only for the
// drawing, while the writer has nothing but its edges before it knits.
// Vertices alone are too few: a circle has one, so a coin bounded by two
// circles would be as large as it is thick; the middle of each edge puts the
// far side of the circle in the box.
//
// A part with no boundary point (faces without loops), or whose box is not a
// number, has no size; every operation then keeps its values for parts of
// ordinary size.
#include <algorithm>
#include <cmath>

#include "kernel/geo_box.h"
#include "kernel/geo_vector.h"

namespace ov {

// The host's knit tolerance, which is also the add-in's default knit gap:
// the converted boundaries of a part of ordinary size meet within it.
inline constexpr double kOrdinaryKnitGap = 1e-4;

// Sewing: the curves of two edges coincide when their ends and middles lie
// within 0.2 mm of each other, as on a part of ordinary size, and never
// within more than a hundredth of the part, so that a small part's own
// distinct corners (a fillet, a step) are never taken for one point. The
// fixed tolerance holds from 2 cm.
inline constexpr double kSewTolerance = 0.2 * 0.001;
inline constexpr double kSewShareOfPart = 0.01;

// Reorientation: its chord deviations, length floors and the ray's steps are
// fixed lengths meant for parts of a centimetre or more; a smaller part has
// them shrunk in proportion, so that its corners, chords and the ray's hits
// stay as far apart, measured in those lengths, as on an ordinary part. The
// ray reaches at least ten times the part, so that it leaves a part far
// longer than its fixed length.
inline constexpr double kReorientOrdinarySize = 0.01;
inline constexpr double kReorientRayLength = 10000.0;
inline constexpr double kReorientRayReach = 10.0;

// Knitting: the default knit gap is held to a hundredth of the part, for the
// same reason as sewing's (from 1 cm the default is taken whole); a gap the
// user set is used as set, within the option's bounds.
inline constexpr double kKnitGapShareOfPart = 0.01;

// The drawing's seams: boundary points of different faces within the host's
// knit tolerance become one point; on a very small part never more than a
// thousandth of it (its faces narrower than a hundredth keep their shape),
// on a very large one at least a millionth (its boundaries, held in metres,
// differ by more than the fixed gap where their curves were approximated).
// The fixed gap holds from 10 cm to 100 m.
inline constexpr double kLeastSeamGapShare = 1e-6;
inline constexpr double kMostSeamGapShare = 1e-3;

class PartSize {
 public:
  // A part of no known size.
  PartSize() = default;

  // The part whose boundary points span `boundary`.
  explicit PartSize(const GeoBox3& boundary) {
    if (boundary.IsEmpty()) return;
    const double diagonal = Length3(Sub3(boundary.Max(), boundary.Min()));
    if (std::isfinite(diagonal) && diagonal > 0.0) diagonal_ = diagonal;
  }

  // For a part whose diagonal is already known (0 or not a number: none).
  static PartSize OfDiagonal(double diagonal) {
    PartSize size;
    if (std::isfinite(diagonal) && diagonal > 0.0) size.diagonal_ = diagonal;
    return size;
  }

  // The diagonal of the box of the boundary points; 0 when not known.
  double Diagonal() const { return diagonal_; }
  bool Known() const { return diagonal_ > 0.0; }

  // The distance within which sewing takes two edges' curves for one.
  double SewTolerance() const { return Known() ? std::min(kSewTolerance, kSewShareOfPart * diagonal_) : kSewTolerance; }

  // The factor, at most 1, that reorientation's fixed lengths are taken by
  // (an area by its square).
  double ReorientShrink() const { return Known() ? std::min(1.0, diagonal_ / kReorientOrdinarySize) : 1.0; }
  // How far reorientation's ray reaches.
  double ReorientRayLength() const {
    return Known() ? std::max(kReorientRayLength, kReorientRayReach * diagonal_) : kReorientRayLength;
  }

  // The gap the body is knitted with when the KnitGapWidth option reads
  // `gap`: as read, but for the default, which is held to the part.
  double KnitGap(double gap) const {
    if (gap != kOrdinaryKnitGap || !Known()) return gap;
    return std::min(gap, kKnitGapShareOfPart * diagonal_);
  }

  // The widest gap the drawing closes between the faces of the part.
  double SeamGap() const {
    if (!Known()) return kOrdinaryKnitGap;
    return std::clamp(kOrdinaryKnitGap, kLeastSeamGapShare * diagonal_, kMostSeamGapShare * diagonal_);
  }

 private:
  double diagonal_ = 0.0;
};

}  // namespace ov
