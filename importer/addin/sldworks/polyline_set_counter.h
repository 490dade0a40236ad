#pragma once
// The call counter of CSldWorksWriter::AddPolylineSet, shared by the module's
// writers and started anew by each (one writer per model): each call shifts
// its lines by a small amount of its own, so that the lines of sets drawn over
// each other stay apart in the host's sketch.
namespace ov {

// Offset base of one call: count x 1e-5.
inline constexpr double kPolylineSetOffsetStep = 1e-5;
// A count that has passed this starts again from 1.
inline constexpr int kPolylineSetCountLimit = 100;

class PolylineSetCounter {
 public:
  // Counts a call and answers its offset base. A count that has passed the
  // limit is set back to 1 afterwards, so the call that reached it still uses
  // it and the next call uses 2.
  double Next() {
    ++count_;
    const double base = count_ * kPolylineSetOffsetStep;
    if (count_ > kPolylineSetCountLimit) count_ = 1;
    return base;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

// The counter every writer of the module shares; a new writer resets it.
PolylineSetCounter& PolylineSetCalls();

}  // namespace ov
