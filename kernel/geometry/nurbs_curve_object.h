#pragma once
// What OVGeoNurbs3 and OVGeoNurbs2 share: the curve data and its record, the
// setters' common path, the D&M evaluation interface, the kind data, the
// bounded-curve ends and the class flag queries. Point is GeoVector3 or
// GeoVector2, Eval the matching DMCurve3Eval or DMCurve2Eval and KindData the
// matching DMBSplineCurve3Data or DMBSplineCurve2Data; each class file adds
// what only its class has.
//
// Every query of a curve that holds no data answers E_FAIL once its arguments
// passed their checks, except Ends ((0, 0, 0)) and GetExtents (the empty box),
// whose empty answers the kernel has always given.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "span_order.h"
#include "batch_checks.h"
#include "bspline_curve.h"
#include "bspline_refusals.h"
#include "kept_evaluator.h"
#include "kernel/chord_queries.h"
#include "nurbs_curve_length.h"
#include "nurbs_records.h"
#include "packed_curve.h"
#include "platform/com_error.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

// The flags a setter stores: closed, periodic and (3D only) planar.
struct CurveFlagValues {
  std::int32_t closed = 0;
  std::int32_t periodic = 0;
  std::int32_t planar = 0;
};

template <class Point, class Eval, class KindData>
class NurbsCurveObject : public CurveEvalUnsupported<Eval> {
  using Layout = PointLayout<Point>;
  static constexpr int kDim = Layout::kDim;
  // Batches of no more points than this are evaluated in the order given.
  static constexpr ULONG kAsGiven = 4;

 public:
  using Data = PackedCurve<Point>;
  static void WriteData(StreamRecordWriter& w, const Data& d) { WriteCurveRecord(w, d); }
  static void ReadData(StreamRecordReader& r, Data& d) { ReadCurveRecord(r, d); }
  Data data_;

  // Called after every change of data_.
  void DataReplaced() { kept_.Invalidate(); }

  // ---- DMCurve3Eval / DMCurve2Eval ----
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IidOf<KindData>(); });
  }

  // The box of the poles, not of the curve.
  HRESULT STDMETHODCALLTYPE GetExtents(double* minCorner, double* maxCorner) override {
    return ComBoundary([&] {
      Deref(minCorner), Deref(maxCorner);
      const GeoBox<Point> box = PoleBox(data_.Poles());
      Layout::Write(minCorner, 0, box.Min());
      Layout::Write(maxCorner, 0, box.Max());
    });
  }

  HRESULT STDMETHODCALLTYPE GetEndPoints(double* start, double* end) override {
    return ComBoundary([&] {
      Deref(start), Deref(end);
      const Data& c = Curve();
      Layout::Write(start, 0, c.Poles().front());
      Layout::Write(end, 0, c.Poles().back());
    });
  }

  HRESULT STDMETHODCALLTYPE GetParamRange(double* first, double* last) override {
    return ComBoundary([&] {
      Deref(first), Deref(last);
      const Data& c = Curve();
      *first = c.FirstKnot();
      *last = c.LastKnot();
    });
  }

  // Chord projection; a point on the first (else the last) pole gets the
  // first (last) knot without subdividing. Deviations and flags are all 0.
  HRESULT STDMETHODCALLTYPE PointsToParams(ULONG count, const double* points, const double*, double* deviations,
                                           double* params, LONG* flags) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(points, params);
      const Data& c = Curve();
      FillIfGiven(deviations, count, 0.0);
      FillIfGiven(flags, count, LONG{0});
      const CurveEnds<Point> ends{c.Poles().front(), c.Poles().back(), c.FirstKnot(), c.LastKnot()};
      WithCurveAt([&](auto at) {
        ProjectPointsByChords(at, ends, std::span(points, std::size_t{count} * kDim), std::span(params, count),
                              kChordQueryTolerances, c.Knots());
      });
    });
  }

  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* params, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(params, points);
      const auto at = kept_.Take(Curve());
      // A few points (a located point and its neighbours either side) are
      // visited as given: ordering them costs more than the span they might
      // build again, and every answer is the same in any order.
      if (count <= kAsGiven) {
        for (ULONG i = 0; i < count; ++i) Layout::Write(points, i, at->At(params[i]));
        return;
      }
      InSpanOrder(count, [params](ULONG i) { return params[i]; },
                  [&](ULONG i) { Layout::Write(points, i, at->At(params[i])); });
    });
  }

  // 3D only: the raw pole differences at the two ends (neither normalised nor
  // scaled by degree, knots or weights); an inner parameter stops the batch
  // with E_NOTIMPL, the tangents before it written.
  HRESULT STDMETHODCALLTYPE GetTangents(ULONG count, const double* params, double* tangents) override {
    if constexpr (kDim != 3) {
      return E_NOTIMPL;
    } else {
      return ComBoundary([&]() -> HRESULT {
        RefuseEmptyBatch(count);
        RequireArrays(params, tangents);
        const Data& c = Curve();
        const std::span<const Point> poles = c.Poles();
        const std::size_t n = poles.size();
        if (n < 2) throw ComError(E_FAIL);  // one pole: no direction to report
        for (ULONG i = 0; i < count; ++i) {
          Point tangent;
          if (NearlyEqual(params[i], c.FirstKnot()))
            tangent = Sub3(poles[1], poles[0]);
          else if (NearlyEqual(params[i], c.LastKnot()))
            tangent = Sub3(poles[n - 1], poles[n - 2]);
          else
            return E_NOTIMPL;
          Layout::Write(tangents, i, tangent);
        }
        return S_OK;
      });
    }
  }

  HRESULT STDMETHODCALLTYPE ParamAtLength(double start, double length, double* param) override {
    return ComBoundary([&] {
      if (!(length >= 0.0)) throw ComError(E_INVALIDARG);  // NaN too
      Deref(param);
      const Data& c = Curve();
      *param = WithCurveAt([&](auto at) {
        return ParamAtLengthByChords(at, c.FirstKnot(), c.LastKnot(), start, length, kChordQueryTolerances, c.Knots());
      });
    });
  }

  HRESULT STDMETHODCALLTYPE LengthBetween(double t0, double t1, double* length) override {
    return ComBoundary([&] {
      if (!(t1 >= t0)) throw ComError(E_INVALIDARG);  // NaN too
      Deref(length);
      const Data& c = Curve();
      *length = NurbsCurveLength(BSplineCurveView<Point>(c), t0, t1);
    });
  }

  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* period, BYTE* flag) override {
    return ComBoundary([&] {
      Deref(period), Deref(flag);
      const Data& c = Curve();
      const bool periodic = c.periodic != 0;
      period[0] = periodic ? c.LastKnot() - c.FirstKnot() : 0.0;
      period[1] = periodic ? c.FirstKnot() : 0.0;
      *flag = 0;
    });
  }

  // ---- Class flag queries (part of no interface) ----
  HRESULT ClosedFlag(LONG* out) const { return Flag(out, data_.closed); }
  HRESULT SecondFlag(LONG* out) const { return Flag(out, data_.secondFlag); }
  HRESULT LastFlag(LONG* out) const { return Flag(out, 0); }

 protected:
  // IOVGeoBoundedCurve3/2::Ends: side 0 the first pole, any other side the
  // last; (0, 0, 0) for a curve without poles.
  HRESULT EndOf(INT side, double* result) {
    return ComBoundary([&] {
      Deref(result);
      Point end;
      if (!data_.Empty()) end = side == 0 ? data_.Poles().front() : data_.Poles().back();
      Layout::Write(result, 0, end);
    });
  }

  // GetBSplineInfo without the 3D extras; all outputs already checked.
  void WriteInfo(LONG& order, LONG& poleCount, LONG& knotCount, BYTE& rational, BYTE& closed, BYTE& periodic) const {
    const Data& c = Curve();
    order = c.Degree() + 1;
    poleCount = c.PoleCount();
    knotCount = static_cast<LONG>(c.Knots().size());
    rational = c.Weights().empty() ? 0 : 1;  // weights are always held once data were set
    closed = static_cast<BYTE>(c.closed);
    periodic = static_cast<BYTE>(c.periodic);
  }

  // DMBSplineCurve3Data/2Data::GetBSplineData: counts larger than the
  // curve's (or negative) are refused instead of read past its arrays.
  HRESULT CopyData(LONG poleCount, LONG knotCount, LONG weightCount, double* poles, double* knots, double* weights) {
    return ComBoundary([&] {
      if (poleCount <= 0 || knotCount <= 0) throw ComError(E_INVALIDARG);
      Deref(poles);
      if (weightCount != 0) Deref(weights);
      Deref(knots);
      const Data& c = Curve();
      if (poleCount > c.PoleCount() || knotCount > static_cast<LONG>(c.Knots().size()) || weightCount < 0 ||
          weightCount > c.PoleCount())
        throw ComError(E_INVALIDARG);
      std::copy_n(c.Weights().begin(), weightCount, weights);
      for (LONG i = 0; i < poleCount; ++i) Layout::Write(poles, i, c.Poles()[i]);
      std::copy_n(c.Knots().begin(), knotCount, knots);
    });
  }

  // The setters' common path once the arrays are in hand: knots
  // n + order, poles n kDim, weights n or none (not rational). Raises
  // E_INVALIDARG for decreasing knots; the second flag is kept.
  void Replace(int order, int poleCount, const CurveFlagValues& flags, std::span<const double> poles,
               std::span<const double> knots, std::span<const double> weights) {
    RequireNonDecreasingKnots(knots);
    Data staged;
    staged.closed = flags.closed;
    staged.periodic = flags.periodic;
    staged.planar = flags.planar;
    staged.secondFlag = data_.secondFlag;
    const typename Data::Arrays to = staged.Reset(poleCount, order - 1, weights);
    std::ranges::copy(knots, to.knots.begin());
    for (int i = 0; i < poleCount; ++i) to.poles[i] = Layout::Read(poles.data(), i);
    data_ = std::move(staged);
    DataReplaced();
  }

  // SetBSplineData of both classes: the refusals in their order (counts,
  // then the arrays), then the data replaced.
  HRESULT SetFromArrays(INT order, INT numPoles, CHAR isRational, const CurveFlagValues& flags, const double* pPoles,
                        const double* pKnots, const double* pWeights) {
    return ComBoundary([&] {
      RequireBSplineCounts(order, numPoles);
      Deref(pPoles), Deref(pKnots);
      if (isRational) Deref(pWeights);
      const std::size_t n = static_cast<std::size_t>(numPoles);
      Replace(order, numPoles, flags, {pPoles, n * kDim}, {pKnots, n + static_cast<std::size_t>(order)},
              isRational ? std::span<const double>(pWeights, n) : std::span<const double>());
    });
  }

  // A flag byte of the CHAR setters, stored as 0 to 255.
  static std::int32_t FlagByte(CHAR value) { return static_cast<unsigned char>(value); }

  static HRESULT Flag(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }

 private:
  // The data of a curve that has some; E_FAIL for an empty one.
  const Data& Curve() const {
    if (data_.Empty()) throw ComError(E_FAIL);
    return data_;
  }

  // query(at) with the curve as the chord queries see it, a point per
  // parameter, from the kept evaluator: a chain is built forward, so nearly
  // every point falls on the span of the one before.
  template <class Query>
  decltype(auto) WithCurveAt(Query&& query) {
    return kept_.With(Curve(), [&](NurbsCurveEvaluator<Point>& evaluator) {
      return query([&evaluator](double t) { return evaluator.At(t); });
    });
  }

  // Last, and free to overlap: the reference count of a class that has this
  // as its last base goes into its padding.
  [[no_unique_address]] KeptEvaluator<NurbsCurveEvaluator<Point>, Data> kept_;
};

}  // namespace ov::geometry
