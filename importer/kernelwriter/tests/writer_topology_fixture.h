#pragma once
// The kernel writer driven as the walker drives it, over the real geometry,
// topology and appearance servers (registered once at build time into a
// registry file that each test copies), with neutral faces and loops built in
// the toolkit's pool from coordinate lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "geometry_builders.h"
#include "kernel/attribute_holder_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "kernelwriter/label_interfaces.h"
#include "kernelwriter/ole_dm_writer.h"
#include "platform/com.h"
#include "platform/com_error.h"
#include "platform/registry.h"
#include "testing/solid_checker.h"
#include "testing/temp_registry.h"
#include "toolkit/addin_options.h"

namespace ov::writer_test {

using geometry_test::Xyz;

// Collects the solids a writer hands over.
class SolidList : public WriterSolidOwner {
 public:
  void AppendSolid(IOVSolid* solid) override { solids.emplace_back(solid); }
  std::vector<ComPtr<IOVSolid>> solids;
};

// One segment of a loop: its 2D curve and its 3D curve (either may be null)
// and the CATIA numbers they carry.
struct Segment {
  select_ref* curve_2d = nullptr;
  select_ref* curve_3d = nullptr;
};

class WriterTopologyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(OV_KERNELWRITER_REGISTRY, registry_.path(),
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    st_free_all();
    CoUninitialize();
  }

  static void SetOption(const char* name, int value) { write_option(name, value); }

 public:
  // ---- neutral records ----------------------------------------------------------

  static select_ref* Line2(double u0, double v0, double u1, double v1, int number = -1) {
    line* l = geometry_test::MakeLine({u0, v0, 0.0}, {u1, v1, 0.0});
    l->head.source_number = number;
    return geometry_test::SelectOf(l);
  }
  static select_ref* Line3(const Xyz& a, const Xyz& b, int number = -1) {
    line* l = geometry_test::MakeLine(a, b);
    l->head.source_number = number;
    return geometry_test::SelectOf(l);
  }
  // The arc of the circle (centre, axis z, reference x, radius) from point a to b.
  static select_ref* Arc3(const Xyz& centre, double radius, const Xyz& a, const Xyz& b, int number = -1) {
    trimmed_curve* t = new_trimmed_curve();
    t->basis_curve = geometry_test::SelectOf(geometry_test::MakeCircle(centre, {1, 0, 0}, {0, 0, 1}, radius));
    t->trim1[0].kind = trimming_select::kPoint;
    t->trim1[0].point = geometry_test::MakePoint(a);
    t->trim2[0].kind = trimming_select::kPoint;
    t->trim2[0].point = geometry_test::MakePoint(b);
    t->head.source_number = number;
    return geometry_test::SelectOf(t);
  }

  static composite_curve* Composite(const std::vector<select_ref*>& curves) {
    composite_curve* c = new_composite_curve();
    c->segment_count = static_cast<int>(curves.size());
    c->segments = geometry_test::PoolArray<composite_curve_segment*>(curves.size());
    for (std::size_t i = 0; i < curves.size(); ++i) {
      c->segments[i] = new_composite_curve_segment();
      c->segments[i]->parent_curve = curves[i];
    }
    return c;
  }

  // A face on the plane through origin with axes x and z (its (u, v) run
  // along x and z cross x).
  static curve_bounded_surface* PlaneFace(const Xyz& origin, const Xyz& x, const Xyz& z, int number = -1) {
    plane* p = new_plane();
    p->position = static_cast<axis2_placement_3d*>(geometry_test::MakePlacement3d(origin, x, z)->target);
    curve_bounded_surface* face = new_curve_bounded_surface();
    face->basis_surface = geometry_test::SelectOf(p);
    face->head.source_number = number;
    return face;
  }

  // A face on the revolution of the line from a to b around the z axis.
  static curve_bounded_surface* RevolutionFace(const Xyz& a, const Xyz& b) {
    surface_of_revolution* r = new_surface_of_revolution();
    r->swept_curve = geometry_test::SelectOf(geometry_test::MakeLine(a, b));
    r->axis_position = new_axis1_placement();
    r->axis_position->location = geometry_test::MakePoint({0, 0, 0});
    r->axis_position->axis = geometry_test::MakeDirection({0, 0, 1});
    curve_bounded_surface* face = new_curve_bounded_surface();
    face->basis_surface = geometry_test::SelectOf(r);
    return face;
  }

  // One face with one outer loop, as the walker writes it.
  static void WriteFace(COleDMWriter& writer, curve_bounded_surface* face, const std::vector<Segment>& loop) {
    std::vector<select_ref*> curves_2d, curves_3d;
    for (const Segment& s : loop) {
      curves_2d.push_back(s.curve_2d);
      curves_3d.push_back(s.curve_3d);
    }
    writer.BeginFace(face, false);
    writer.BeginLoop();
    writer.AddLoopCurves(Composite(curves_2d), Composite(curves_3d), true);
    writer.EndLoopCurves();
    writer.EndLoop();
    writer.EndFace();
  }

  // ---- reading the solid back -------------------------------------------------

  template <class I>
  static ComPtr<I> As(IUnknown* object) {
    ComPtr<I> result;
    EXPECT_EQ(object->QueryInterface(IidOf<I>(), result.PutVoid()), S_OK);
    return result;
  }
  static std::vector<ComPtr<IUnknown>> Drain(IEnumUnknown* items) {
    std::vector<ComPtr<IUnknown>> result;
    IUnknown* item = nullptr;
    while (items && items->Next(1, &item, nullptr) == S_OK) result.push_back(ComPtr<IUnknown>::Attach(item));
    return result;
  }
  static std::vector<ComPtr<IUnknown>> Faces(IUnknown* solid) {
    ComPtr<DMFaceEnum> faces;
    EXPECT_EQ(As<DMSolidTopology>(solid)->EnumFaces(faces.Put()), S_OK);
    return Drain(faces.get());
  }
  static std::vector<ComPtr<IUnknown>> Loops(IUnknown* face) {
    ComPtr<DMLoopEnum> loops;
    EXPECT_EQ(As<DMFaceTopology>(face)->EnumLoops(loops.Put()), S_OK);
    return Drain(loops.get());
  }
  static std::vector<ComPtr<IUnknown>> Coedges(IUnknown* loop) {
    ComPtr<DMCoedgeEnum> coedges;
    EXPECT_EQ(As<DMLoopTopology>(loop)->EnumCoedges(coedges.Put()), S_OK);
    return Drain(coedges.get());
  }
  static ComPtr<IUnknown> EdgeOf(IUnknown* coedge) {
    ComPtr<DMEdgeTopology> edge;
    EXPECT_EQ(As<DMCoedgeTopology>(coedge)->GetEdge(edge.Put()), S_OK);
    return ComPtr<IUnknown>(edge.get());
  }
  // The labels the object carries, in list order.
  static std::vector<LONG> LabelsOf(IUnknown* object) {
    ComPtr<IEnumUnknown> items;
    EXPECT_EQ(As<IOVAttributeHolder>(object)->EnumAttributes(IID_IOVCATIALabelAttr, items.Put()), S_OK);
    std::vector<LONG> labels;
    for (const ComPtr<IUnknown>& item : Drain(items.get())) {
      LONG value = 0;
      EXPECT_EQ(As<IOVCATIALabelAttr>(item.get())->get_Label(&value), S_OK);
      labels.push_back(value);
    }
    return labels;
  }
  // The 2D curve's points at the ends of its range.
  static std::vector<GeoVector2> PCurveEnds(IUnknown* coedge) {
    ComPtr<DMCurve2Eval> curve = As<DMCurve2Eval>(coedge);
    std::vector<GeoVector2> ends(2);
    EXPECT_EQ(curve->GetEndPoints(&ends[0].x, &ends[1].x), S_OK);
    return ends;
  }

  testing::TempRegistry registry_;
};

}  // namespace ov::writer_test
