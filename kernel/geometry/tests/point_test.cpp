// Points: coordinates, the counter rules, rendering, boxes, dispatch and transforms.
#include <gtest/gtest.h>

#include "geometry_server_fixture.h"
#include "kernel/dm_render.h"
#include "kernel/geometry_interfaces.h"
#include "platform/oleauto.h"
#include "testing/recording_renderer.h"

namespace {

using ov::ComPtr;

// Reads the counter through IOVChangeCount. The count stays at its seed of -1 if GetChangeCount
// writes nothing.
LONG ChangeCountOf(const ComPtr<IUnknown>& object) {
  ComPtr<IOVChangeCount> counter;
  EXPECT_EQ(object.As(counter), S_OK);
  LONG count = -1;
  EXPECT_EQ(counter->GetChangeCount(&count), S_OK);
  return count;
}

// A transform source that moves coordinates by +10 each, or fails.
class Shift : public IOVTransformSource {
 public:
  // On failure every coordinate is overwritten with -1 before the error is returned. A point that
  // kept the source's writes would show -1, and the test checks it keeps its last good values.
  OV_INTERFACE_TABLE(Shift, OV_INTERFACE(IOVTransformSource))
  explicit Shift(HRESULT result = S_OK) : result_(result) {}
  HRESULT STDMETHODCALLTYPE TransformCoordinates(ULONG dimension, double* coordinates) override {
    for (ULONG i = 0; i < dimension; ++i) coordinates[i] = result_ == S_OK ? coordinates[i] + 10 : -1;
    return result_;
  }

 private:
  HRESULT result_;
};

// A new point is (0, 0, 0), and its box has that single point as both corners. The 9 seeds prove
// each slot is written.
TEST_F(GeometryServer, NewPointIsTheOriginWithADegenerateBox) {
  auto point = Create(CLSID_OVGeoPoint3);
  ComPtr<IOVDMPoint> dm;
  ASSERT_EQ(point.As(dm), S_OK);
  double xyz[3] = {9, 9, 9};
  EXPECT_EQ(dm->GetPointData(xyz), S_OK);
  EXPECT_EQ(std::vector<double>(xyz, xyz + 3), std::vector<double>(3, 0.0));
  ComPtr<DMBoundingBox> box;
  ASSERT_EQ(point.As(box), S_OK);
  double corners[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(box->GetBox(0, corners), S_OK);
  EXPECT_EQ(std::vector<double>(corners, corners + 6), std::vector<double>(6, 0.0));
  EXPECT_EQ(box->GetBox(0, nullptr), E_POINTER);
  EXPECT_EQ(ChangeCountOf(point), 0);
}

TEST_F(GeometryServer, SettingCoordinatesDoesNotCountAsAChange) {
  auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  double xyz[] = {1, 2, 3};
  // Coordinates set through the plain interface and through the dual are both left uncounted. A
  // null output to get_COORD gives E_POINTER.
  EXPECT_EQ(point->set_COORD(xyz), S_OK);
  ComPtr<IOVDispGeoPoint3> dual;
  ASSERT_EQ(point.As(dual), S_OK);
  EXPECT_EQ(dual->set_COORD(4, 5, 6), S_OK);
  double x, y, z;
  EXPECT_EQ(dual->get_COORD(&x, &y, &z), S_OK);
  EXPECT_EQ(z, 6);
  EXPECT_EQ(dual->get_COORD(&x, nullptr, &z), E_POINTER);
  EXPECT_EQ(ChangeCountOf(ComPtr<IUnknown>(point.get())), 0);

  auto point2 = Create<IOVGeoPoint2>(CLSID_OVGeoPoint2);
  double xy[] = {7, 8};
  EXPECT_EQ(point2->set_COORD(xy), S_OK);
  ComPtr<IOVDMPoint2> dm2;
  ASSERT_EQ(point2.As(dm2), S_OK);
  double back[2];
  // The 2D point's coordinates are read back through IOVDMPoint2.
  dm2->GetPointData(back);
  EXPECT_EQ(back[1], 8);
  EXPECT_EQ(ChangeCountOf(ComPtr<IUnknown>(point2.get())), 0);
}

TEST_F(GeometryServer, PointRendersAsBeginVertexEnd) {
  auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  double xyz[] = {1, -2, 3};
  point->set_COORD(xyz);
  ComPtr<DMRenderable> renderable;
  ASSERT_EQ(point.As(renderable), S_OK);
  auto renderer = ov::testing::MakeRecordingRenderer();
  ASSERT_EQ(renderable->Render(12, renderer.get()), S_OK);
  // Begin with 0, one vertex holding the point, then End. The recorded list, ids included, must
  // match exactly.
  const std::vector<ov::testing::RendererCall> expected = {
      {5, "Begin", {0}}, {293, "Vertex3dv", {1, -2, 3}}, {63, "End", {}}};
  EXPECT_EQ(renderer->calls(), expected);
  EXPECT_EQ(renderable->Render(0, nullptr), E_POINTER);
}

TEST_F(GeometryServer, PointIsDrivenThroughDispatch) {
  auto dispatch = Create<IDispatch>(CLSID_OVGeoPoint3);
  OLECHAR setName[] = u"SET_coord";
  OLECHAR getName[] = u"get_COORD";
  LPOLESTR names[] = {setName, getName};
  DISPID setId = 0, getId = 0;
  // The name is looked up as SET_coord while the interface spells set_COORD, so the lookup ignores
  // case.
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &names[0], 1, 0, &setId), S_OK);
  ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &names[1], 1, 0, &getId), S_OK);

  VARIANT args[3];
  for (int i = 0; i < 3; ++i) {
    VariantInit(&args[i]);
    args[i].vt = VT_R8;
    args[i].dblVal = i + 1;  // last argument first: z = 1, y = 2, x = 3
  }
  // Three positional arguments and no named ones. DISPPARAMS holds its arguments last first, so
  // args[2] is x.
  DISPPARAMS set{args, nullptr, 3, 0};
  EXPECT_EQ(dispatch->Invoke(setId, IID_NULL, 0, DISPATCH_METHOD, &set, nullptr, nullptr, nullptr), S_OK);

  double x = 0, y = 0;
  VARIANT zHolder;
  VariantInit(&zHolder);
  VARIANT outs[3];
  VariantInit(&outs[0]);
  outs[0].vt = VT_BYREF | VT_VARIANT;  // z, through a VARIANT
  outs[0].pvarVal = &zHolder;
  VariantInit(&outs[1]);
  outs[1].vt = VT_BYREF | VT_R8;
  outs[1].pdblVal = &y;
  VariantInit(&outs[2]);
  outs[2].vt = VT_BYREF | VT_R8;
  outs[2].pdblVal = &x;
  DISPPARAMS get{outs, nullptr, 3, 0};
  // get_COORD writes x and y through the double pointers and stores z in zHolder as a VT_R8.
  EXPECT_EQ(dispatch->Invoke(getId, IID_NULL, 0, DISPATCH_METHOD, &get, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(y, 2);
  EXPECT_EQ(zHolder.vt, VT_R8);
  EXPECT_EQ(zHolder.dblVal, 1);
}

TEST_F(GeometryServer, TransformAsksTheSourceForItsInterface) {
  auto point = Create<IOVGeoPoint3>(CLSID_OVGeoPoint3);
  double xyz[] = {1, 2, 3};
  point->set_COORD(xyz);
  ComPtr<IOVTransformable> transformable;
  ASSERT_EQ(point.As(transformable), S_OK);

  auto shift = ov::ComObject<Shift>::Create();
  // Adding 10 to each takes (1, 2, 3) to (11, 12, 13).
  EXPECT_EQ(transformable->Transform(shift.get()), S_OK);
  double after[3];
  point->get_COORD(after);
  EXPECT_EQ(std::vector<double>(after, after + 3), std::vector<double>({11, 12, 13}));

  auto failing = ov::ComObject<Shift>::Create(E_ACCESSDENIED);
  EXPECT_EQ(transformable->Transform(failing.get()), E_ACCESSDENIED);
  auto foreign = ov::testing::MakeRecordingRenderer();
  // The renderer is no transform source, so Transform returns E_NOINTERFACE without calling it.
  EXPECT_EQ(transformable->Transform(foreign.get()), E_NOINTERFACE);
  EXPECT_TRUE(foreign->calls().empty()) << "a foreign object is never called";
  EXPECT_EQ(transformable->Transform(nullptr), E_POINTER);
  point->get_COORD(after);
  EXPECT_EQ(after[0], 11) << "failed transforms leave the point alone";

  // Setting a source succeeds, while transformed copies and moniker enumeration return E_NOTIMPL.
  // The count below stays 0 even after the successful transform.
  EXPECT_EQ(transformable->SetTransformSource(shift.get()), S_OK);
  ov::ComPtr<IUnknown> copy;
  EXPECT_EQ(transformable->TransformedCopy(shift.get(), copy.Put()), E_NOTIMPL);
  ComPtr<DMMonikerSource> monikers;
  ASSERT_EQ(point.As(monikers), S_OK);
  EXPECT_EQ(monikers->EnumMonikers(0, 0, nullptr), E_NOTIMPL);
  EXPECT_EQ(ChangeCountOf(ComPtr<IUnknown>(point.get())), 0);
}

}  // namespace
