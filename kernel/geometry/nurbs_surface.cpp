// OVGeoNurbsSurface: a rational tensor-product B-spline surface, the surface
// the faceter drives through DMSurfaceEval. The math is in bspline_surface.h;
// this file holds the COM surface: setter, kind data, the D&M methods as loops
// over the one evaluator, and the record.
//
// Every query of a surface that holds no data answers E_FAIL once its
// arguments passed their checks; GetPeriodicity and IsSameSurface, which read
// no data, answer as always.
#include <algorithm>
#include <cstddef>
#include <span>
#include <utility>

#include "batch_checks.h"
#include "bspline_refusals.h"
#include "bspline_surface.h"
#include "geometry_classes.h"
#include "geometry_object.h"
#include "kept_evaluator.h"
#include "nurbs_records.h"
#include "packed_surface.h"
#include "span_order.h"
#include "kernel/packed_vectors.h"
#include "platform/class_factory.h"
#include "kernel/dm_unsupported.h"

namespace ov::geometry {

namespace {

// The class has no dual interface of its own: it hands out its
// IOVGeoSurfaceMatch for IDispatch, which offers no type information, and its
// IOVGeoNurbsSurface for the classifying IOVGeoSurface3, which has no methods.
// ISupportErrorInfo is made on request. The object holds a bilinear patch's
// arrays in itself (packed_surface.h): a plane is one slot of the pool.
class OVGeoNurbsSurface : public GeometryObjectOnRequest<OVGeoNurbsSurface>,
                          public IOVGeoNurbsSurface,
                          public NoTypeInfoDispatch<IOVGeoSurfaceMatch>,
                          public SurfaceEvalUnsupported,
                          public DMBSplineSurfaceData {
 public:
  OV_INTERFACE_TABLE(OVGeoNurbsSurface, OV_INTERFACE(IOVGeoNurbsSurface),
                     OV_INTERFACE_AS(IID_IDispatch, IOVGeoSurfaceMatch),
                     OV_INTERFACE_AS(IID_IOVGeoSurface3, IOVGeoNurbsSurface), OV_INTERFACE(DMSurfaceEval),
                     OV_INTERFACE(DMBSplineSurfaceData), OV_INTERFACE(IOVGeoSurfaceMatch), OV_INTERFACE(IOVChangeCount))

  HRESULT QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
    return AnswerOnRequest(*this, static_cast<IOVGeoNurbsSurface*>(this), riid, ppv);
  }

  static const CLSID& ClassId() { return CLSID_OVGeoNurbsSurface; }
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IID_IOVGeoNurbsSurface};
    return list;
  }

  using Data = PackedSurface;
  static void WriteData(StreamRecordWriter& w, const Data& d) { WriteSurfaceRecord(w, d); }
  static void ReadData(StreamRecordReader& r, Data& d) { ReadSurfaceRecord(r, d); }
  Data data_;

  // Called after every change of data_.
  void DataReplaced() { kept_.Invalidate(); }

  // ---- IOVGeoNurbsSurface ----
  // IsRational is not read: the weights are always copied. Counts the
  // evaluator cannot honour are refused before anything changes.
  HRESULT STDMETHODCALLTYPE SetBSplineData(INT* Order, INT* NumPoles, CHAR, CHAR* IsClosed, CHAR* IsPeriodic,
                                           CHAR IsPlanar, double* pPoles, double* pKnotsU, double* pKnotsV,
                                           double* pWeights) override {
    return ComBoundary([&] {
      Deref(Order), Deref(NumPoles), Deref(IsClosed), Deref(IsPeriodic), Deref(pPoles), Deref(pKnotsU),
          Deref(pKnotsV), Deref(pWeights);
      RequireBSplineCounts(Order[0], NumPoles[0]);
      RequireBSplineCounts(Order[1], NumPoles[1]);
      Data s;
      const std::size_t poleCount = std::size_t(NumPoles[0]) * std::size_t(NumPoles[1]);
      const Data::Arrays to = s.Reset(NumPoles[0], NumPoles[1], Order[0] - 1, Order[1] - 1,
                                      std::span<const double>(pWeights, poleCount));
      for (std::size_t i = 0; i < poleCount; ++i) to.poles[i] = LoadVector3(pPoles, i);
      std::copy_n(pKnotsU, to.knotsU.size(), to.knotsU.begin());
      std::copy_n(pKnotsV, to.knotsV.size(), to.knotsV.begin());
      s.closedU = static_cast<unsigned char>(IsClosed[0]);
      s.closedV = static_cast<unsigned char>(IsClosed[1]);
      s.periodicU = static_cast<unsigned char>(IsPeriodic[0]);
      s.periodicV = static_cast<unsigned char>(IsPeriodic[1]);
      s.planar = static_cast<unsigned char>(IsPlanar);
      s.secondFlag = data_.secondFlag;
      data_ = std::move(s);
      DataReplaced();
    });
  }

  // ---- IOVGeoSurfaceMatch: a B-spline surface is never the same as another ----
  HRESULT STDMETHODCALLTYPE IsSameSurface(IUnknown* other, SHORT* same) override {
    return ComBoundary([&] {
      Deref(other), Deref(same);
      *same = 0;
    });
  }

  // ---- DMBSplineSurfaceData ----
  HRESULT STDMETHODCALLTYPE GetBSplineInfo(LONG* order, LONG* poleCount, LONG* knotCount, BYTE* rational,
                                           BYTE* closed, BYTE* periodic, BYTE* planar) override {
    return ComBoundary([&] {
      Deref(order), Deref(poleCount), Deref(knotCount), Deref(rational), Deref(closed), Deref(periodic),
          Deref(planar);
      const Data& s = Surface();
      order[0] = s.Du() + 1;
      order[1] = s.Dv() + 1;
      poleCount[0] = s.Nu();
      poleCount[1] = s.Nv();
      knotCount[0] = static_cast<LONG>(s.KnotsU().size());
      knotCount[1] = static_cast<LONG>(s.KnotsV().size());
      *rational = s.Weights().empty() ? 0 : 1;  // weights are always answered once data were set
      closed[0] = static_cast<BYTE>(s.closedU);
      closed[1] = static_cast<BYTE>(s.closedV);
      periodic[0] = static_cast<BYTE>(s.periodicU);
      periodic[1] = static_cast<BYTE>(s.periodicV);
      *planar = static_cast<BYTE>(s.planar);
    });
  }

  // Counts beyond the surface's (or negative) are refused instead of read
  // past its arrays.
  HRESULT STDMETHODCALLTYPE GetBSplineData(LONG poleCount, LONG knotCountU, LONG knotCountV, LONG weightCount,
                                           double* poles, double* knotsU, double* knotsV, double* weights) override {
    return ComBoundary([&] {
      Deref(poles), Deref(knotsU), Deref(knotsV), Deref(weights);
      const BSplineSurfaceView s = Surface();
      const auto within = [](LONG count, std::size_t size) { return count >= 0 && std::size_t(count) <= size; };
      if (!within(poleCount, s.poles.size()) || !within(knotCountU, s.knotsU.size()) ||
          !within(knotCountV, s.knotsV.size()) || !within(weightCount, s.weights.size()))
        throw ComError(E_INVALIDARG);
      std::copy_n(s.weights.begin(), weightCount, weights);
      for (LONG i = 0; i < poleCount; ++i) StoreVector3(poles, i, s.poles[i]);
      std::copy_n(s.knotsU.begin(), knotCountU, knotsU);
      std::copy_n(s.knotsV.begin(), knotCountV, knotsV);
    });
  }

  // ---- DMSurfaceEval ----
  HRESULT STDMETHODCALLTYPE GetTypeIID(GUID* typeIid) override {
    return ComBoundary([&] { Deref(typeIid) = IID_DMBSplineSurfaceData; });
  }

  HRESULT STDMETHODCALLTYPE ParamsToPoints(ULONG count, const double* uv, double* points) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(uv, points);
      InSpanOrderWith(uv, count, [&](NurbsSurfaceEvaluator& at, ULONG i) {
        StoreVector3(points, i, at.Point(U(uv, i), V(uv, i)));
      });
    });
  }

  HRESULT STDMETHODCALLTYPE GetNormals(ULONG count, const double* uv, double* normals) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      RequireArrays(uv, normals);
      InSpanOrderWith(uv, count, [&](NurbsSurfaceEvaluator& at, ULONG i) {
        StoreVector3(normals, i, at.D1(U(uv, i), V(uv, i)).normal);
      });
    });
  }

  // Sv into the first output, Su into the second.
  HRESULT STDMETHODCALLTYPE GetDerivatives(ULONG count, const double* uv, double* first, double* second) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      Deref(uv);
      if (!first && !second) throw ComError(E_INVALIDARG);
      InSpanOrderWith(uv, count, [&](NurbsSurfaceEvaluator& at, ULONG i) {
        const SurfaceDerivatives d = at.D1(U(uv, i), V(uv, i));
        if (first) StoreVector3(first, i, d.Sv);
        if (second) StoreVector3(second, i, d.Su);
      });
    });
  }

  // Principal curvatures only: a directions array, which would ask for the
  // principal directions, is refused with E_NOTIMPL before anything is
  // written; a null one (as the faceter passes) is simply not written.
  HRESULT STDMETHODCALLTYPE GetCurvatures(ULONG count, const double* uv, double* directions, double* curvature1,
                                          double* curvature2) override {
    return ComBoundary([&] {
      RefuseEmptyBatch(count);
      Deref(uv);
      if (directions) throw ComError(E_NOTIMPL);
      InSpanOrderWith(uv, count, [&](NurbsSurfaceEvaluator& at, ULONG i) {
        const PrincipalCurvatures k = CurvaturesOf(at.D2(U(uv, i), V(uv, i)));
        if (curvature1) curvature1[i] = k.larger;
        if (curvature2) curvature2[i] = k.smaller;
      });
    });
  }

  // Sv, Su, Svv, Suv, Suu into the first five outputs that are given. The two
  // further outputs are not supported: given either, the method stops with
  // E_NOTIMPL once the first pair is written.
  HRESULT STDMETHODCALLTYPE GetSecondDerivatives(ULONG count, const double* uv, double* sv, double* su, double* svv,
                                                 double* suv, double* suu, double* extra6,
                                                 double* extra7) override {
    return ComBoundary([&]() -> HRESULT {
      RefuseEmptyBatch(count);
      Deref(uv);
      const auto write = [&](NurbsSurfaceEvaluator& at, ULONG i) {
        const SurfaceDerivatives d = at.SecondDerivatives(U(uv, i), V(uv, i));
        const std::pair<double*, const GeoVector3&> outputs[] = {
            {sv, d.Sv}, {su, d.Su}, {svv, d.Svv}, {suv, d.Suv}, {suu, d.Suu}};
        for (const auto& [out, value] : outputs)
          if (out) StoreVector3(out, i, value);
      };
      if (extra6 || extra7) {
        InSpanOrderWith(uv, 1, write);
        return E_NOTIMPL;
      }
      InSpanOrderWith(uv, count, write);
      return S_OK;
    });
  }

  // Never periodic, whatever the periodic flags hold.
  HRESULT STDMETHODCALLTYPE GetPeriodicity(double* u, double* v, LONG* uFlag, void*, LONG* vFlag, void*) override {
    return ComBoundary([&] {
      Deref(u), Deref(v), Deref(uFlag), Deref(vFlag);
      u[0] = u[1] = v[0] = v[1] = 0.0;
      *uFlag = *vFlag = 0;
    });
  }

 private:
  static double U(const double* uv, ULONG i) { return uv[2 * std::size_t{i}]; }
  static double V(const double* uv, ULONG i) { return uv[2 * std::size_t{i} + 1]; }
  // visit(evaluator, i) for the count points of uv, row by row and span by
  // span, with the kept evaluator (one for every derivative order: a point
  // and its normal, as the faceter asks them in turn, share its row). A
  // batch of no more points than the evaluator keeps patches (the faceter's
  // few points of a triangle or a located point's neighbours) is visited as
  // given: sorted, it would fold a row or two fewer for more than that in
  // comparisons, and every answer is the same in any order.
  template <class Visit>
  void InSpanOrderWith(const double* uv, ULONG count, Visit&& visit) {
    const auto at = kept_.Take(Surface());
    if (count <= ULONG{NurbsSurfaceEvaluator::kMostPatches}) {
      for (ULONG i = 0; i < count; ++i) visit(*at, i);
      return;
    }
    InSpanOrder(count, [uv](ULONG i) { return std::pair{V(uv, i), U(uv, i)}; }, [&](ULONG i) { visit(*at, i); });
  }

  // The data of a surface that has some; E_FAIL for an empty one.
  const Data& Surface() const {
    if (data_.Empty()) throw ComError(E_FAIL);
    return data_;
  }

  KeptEvaluator<NurbsSurfaceEvaluator, Data> kept_;
};

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoNurbsSurface)

}  // namespace ov::geometry
