// The drawing facet of the SolidWorks writer against the recording host:
// what each operation hands the host, the point rule (length factor, then the
// active placement), colours, layers, views, polyline sets and annotations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../polyline_set_counter.h"
#include "host/cad_host.h"
#include "kernelwriter/kernel_calls.h"
#include "sldworks/sldworks_writer.h"
#include "testing/temp_registry.h"
#include "toolkit/addin_options.h"
#include "toolkit/annotation_builders.h"
#include "toolkit/pool.h"

namespace ov {
namespace {

constexpr double kPi = 3.14159265358979;

// Unlike the faces helper, this leaves the dimension unset.
cartesian_point* Point3(double x, double y, double z) {
  cartesian_point* p = new_cartesian_point();
  p->x = x;
  p->y = y;
  p->z = z;
  return p;
}

direction* Direction(double x, double y, double z) {
  direction* d = new_direction();
  d->x = x;
  d->y = y;
  d->z = z;
  return d;
}

select_ref* Select(int code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

line* Line(cartesian_point* a, cartesian_point* b) {
  line* l = new_line();
  l->first_point = a;
  l->second_point = b;
  return l;
}

// The point array comes from the st_alloc pool and is freed by st_free_all when the fixture ends.
polyline* Polyline(const std::vector<std::array<double, 3>>& points) {
  polyline* p = new_polyline();
  p->point_count = static_cast<int>(points.size());
  p->points = static_cast<cartesian_point**>(st_alloc(points.size() * sizeof(cartesian_point*)));
  for (std::size_t i = 0; i < points.size(); ++i) p->points[i] = Point3(points[i][0], points[i][1], points[i][2]);
  return p;
}

// A circle of the radius around a 3D placement at centre with the given axis.
circle* Circle(double radius, const std::array<double, 3>& centre, const std::array<double, 3>& axis = {0, 0, 1}) {
  // The reference direction is always +x, and only the axis changes between cases.
  axis2_placement_3d* place = new_axis2_placement_3d();
  place->location = Point3(centre[0], centre[1], centre[2]);
  place->axis = Direction(axis[0], axis[1], axis[2]);
  place->ref_direction = Direction(1, 0, 0);
  circle* c = new_circle();
  c->position = Select(axis2_placement_3d::kCode, place);
  c->radius = radius;
  return c;
}

// A curve list (847) of the given curves.
curve_list* Curves(const std::vector<select_ref*>& curves) {
  curve_list* set = new_curve_list();
  set->curves.count = static_cast<int>(curves.size());
  set->curves.items = static_cast<select_ref**>(st_alloc(curves.size() * sizeof(select_ref*)));
  for (std::size_t i = 0; i < curves.size(); ++i) set->curves.items[i] = curves[i];
  return set;
}

// A hatched area: a fill-area occurrence (813) holding the curve list.
select_ref* HatchedArea(curve_list* set, int blank = 0) {
  // A non-zero blank flag makes the writer skip the set entirely, as
  // BlankEntitiesDoNothingButCount shows.
  annotation_fill_area_occurrence* area = new_annotation_fill_area_occurrence();
  area->item = Select(curve_list::kCode, set);
  area->head.blank = blank;
  return Select(annotation_fill_area_occurrence::kCode, area);
}

// The comma-separated numbers that follow key in a journal text, up to the
// next ']' or space.
std::vector<double> NumbersAfter(const std::string& text, const std::string& key) {
  // A missing key gives an empty list, which then fails the size check in ExpectValues.
  std::vector<double> numbers;
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return numbers;
  const char* p = text.c_str() + at + key.size();
  for (;;) {
    char* end = nullptr;
    numbers.push_back(std::strtod(p, &end));
    // Stops when strtod reads nothing or the number is not followed by a comma. For example, "
    // anchor=[" followed by "4,10,1]" gives 4, 10, 1 and stops at ']'.
    if (end == p || *end != ',') break;
    p = end + 1;
  }
  return numbers;
}

// Only ComError is caught and turned into its HRESULT. A call that does not throw gives S_OK, and
// other exceptions pass through.
HRESULT HResultOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const ComError& error) {
    return error.hr();
  }
  return S_OK;
}

host::HostOptions InMemory() {
  host::HostOptions options;
  // Saved documents are kept in memory rather than written to disk.
  options.writeFiles = false;
  return options;
}

// A writer that writes no kernel bodies, over the recording host, with its
// options in a private registry; toolkit records go back to the pool after
// each test.
class DrawingTest : public ::testing::Test {
 protected:
  // The option is written before the writer is built, so this writer has no inner kernel writer.
  // registry_ is declared before host_ and writer_ and is therefore constructed first.
  DrawingTest() {
    write_option(kUseOLEDM2SW, 0);
    writer_ = std::make_unique<CSldWorksWriter>(host_.Application());
  }
  ~DrawingTest() override {
    // The writer goes first. The global length factor is then reset, because tests change it, and
    // the pool records are freed.
    writer_.reset();
    unit_factor = 1.0;
    st_free_all();
  }

  // A writer with a new drawing document.
  CSldWorksWriter& Drawing() {
    writer_->NewDrawing();
    return *writer_;
  }
  // The host's drawing document.
  host::Document& HostDrawing() const {
    // Returns the first open drawing document and throws if there is none.
    for (const auto& document : host_.session().open)
      if (document->kind == host::DocumentKind::Drawing) return *document;
    throw std::runtime_error("no drawing document");
  }
  const std::vector<std::shared_ptr<host::SketchItem>>& Items() const { return HostDrawing().sketchItems; }

  std::vector<std::string> Journal(std::string_view slot) { return host_.journal().LinesOf(slot); }

  ov::testing::TempRegistry registry_;
  host::CadHost host_{InMemory()};
  std::unique_ptr<CSldWorksWriter> writer_;
};

void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  // Sizes must match, and each value must agree within 1e-12.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << "value " << i;
}

// ---- documents -------------------------------------------------------------------

TEST_F(DrawingTest, NewDrawingMakesTheDocumentAndSwitchesToDrawingMode) {
  // A new writer starts in part mode. NewDrawing switches it and makes one drawing document with
  // these arguments.
  EXPECT_EQ(writer_->mode(), kWriterModePart);
  Drawing();
  EXPECT_EQ(writer_->mode(), kWriterModeDrawing);
  ASSERT_NE(writer_->drawing_document(), nullptr);
  EXPECT_EQ(Journal("HostApplication.CreateDrawingDocument"),
            std::vector<std::string>{"HostApplication.CreateDrawingDocument templateKind=13 templateName=\"\" "
                                     "paperSize=9 width=0 height=0"});
}

TEST_F(DrawingTest, SaveDrawingKeepsTheWholeBaseName) {
  // A 400-character base name is kept whole, and ".slddrw" is added.
  const std::string base(400, 'd');
  Drawing().SaveDrawing(base.c_str());
  EXPECT_EQ(HostDrawing().fileName, base + ".slddrw");
}

TEST_F(DrawingTest, ADrawingTheHostDidNotSaveIsAnError) {
  host_.journal().AnswerNothing("HostDocument.SaveDocumentAs");
  // A save the host does not answer surfaces as E_FAIL.
  EXPECT_EQ(HResultOf([&] { Drawing().SaveDrawing("sheet"); }), E_FAIL);
}

TEST_F(DrawingTest, EveryOperationNeedsTheDrawingDocument) {
  line* l = Line(Point3(0, 0, 0), Point3(1, 0, 0));
  circle* c = Circle(1, {0, 0, 0});
  drawing_view* view = new_drawing_view();
  select_ref* set = HatchedArea(Curves({Select(polyline::kCode, Polyline({{0, 0, 0}, {1, 1, 0}}))}));
  const std::int32_t header[4] = {3, 2, 2, 0};
  const double knots[4] = {0, 0, 1, 1};
  const double points[6] = {0, 0, 0, 1, 1, 0};
  CSldWorksWriter& w = *writer_;
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"SaveDrawing", [&] { w.SaveDrawing("x"); }},
      {"AddLine", [&] { w.AddLine(l); }},
      {"AddPoint", [&] { w.AddPoint(l->first_point); }},
      {"AddPolyline", [&] { w.AddPolyline(Polyline({{0, 0, 0}, {1, 0, 0}})); }},
      {"CreateView", [&] { w.CreateView(view, 0, 0); }},
      {"SelectView", [&] { w.SelectView("v"); }},
      {"UpdateDrawing", [&] { w.UpdateDrawing(); }},
      {"EndEntity", [&] { w.EndEntity(); }},
      {"SetDrawingValues", [&] { w.SetDrawingValues(1, 2); }},
      {"SetColour", [&] { w.SetColour(2); }},
      {"AddArc", [&] { w.AddArc(c, l->first_point, l->second_point); }},
      {"AddCircle", [&] { w.AddCircle(c); }},
      {"AddSpline", [&] { w.AddSpline(header, knots, points); }},
      {"AddPolylineSet", [&] { w.AddPolylineSet(set); }},
      {"SetDocumentModes", [&] { w.SetDocumentModes(); }},
      {"AddNote", [&] { w.AddNote("n", 1, 2, 3, 4, nullptr, 0); }},
      {"SetLayer", [&] { w.SetLayer(0); }},
  };
  // Without NewDrawing, every operation throws E_POINTER before any host call. The colour stays 0
  // and the journal stays empty.
  for (const auto& [name, call] : calls) EXPECT_EQ(HResultOf(call), E_POINTER) << name;
  EXPECT_EQ(w.colour(), 0u);
  EXPECT_TRUE(host_.journal().Entries().empty());
}

TEST_F(DrawingTest, AFailingHostCallRaisesItsResultAndInterface) {
  Drawing();
  host_.journal().Refuse("HostDrawingDocument.SetLineColour", E_ACCESSDENIED);
  try {
    writer_->SetColour(2);
    FAIL() << "no error";
  } catch (const KernelCallError& error) {
    EXPECT_EQ(error.hr(), E_ACCESSDENIED);
    EXPECT_TRUE(IsEqualGUID(error.iid(), IidOf<HostDrawingDocument>()));
  }
  // The refused call throws with the drawing document's interface id, and the current colour stays
  // unchanged.
  EXPECT_EQ(writer_->colour(), 0u) << "a colour the host refused is not current";
}

// ---- views and document settings ------------------------------------------------

TEST_F(DrawingTest, CreateViewCoversASquareAroundThePointInMetres) {
  // Millimetres become metres: the point (100, 200) becomes (0.1, 0.2), and the box spans ±0.05
  // around it, giving {0.05, 0.15, 0.15, 0.25}. The view number goes into first.
  unit_factor = 0.001;
  drawing_view* view = new_drawing_view();
  view->number = 4;
  view->items.count = 0;
  Drawing().CreateView(view, 100, 200);
  ASSERT_EQ(HostDrawing().views.size(), 1u);
  const host::View& made = HostDrawing().views[0];
  ExpectValues({made.box.begin(), made.box.end()}, {0.05, 0.15, 0.15, 0.25});
  EXPECT_EQ(made.options, 0);
  EXPECT_EQ(made.first, 4);
  EXPECT_EQ(made.second, 0);
}

TEST_F(DrawingTest, DocumentSettingsReachTheHostInOrder) {
  // The journal is cleared after the drawing is made, so only these calls are compared, in the
  // order issued.
  CSldWorksWriter& w = Drawing();
  host_.journal().Clear();
  w.SetDocumentModes();
  w.SelectView("Drawing View1");
  w.SetDrawingValues(3, -4);
  w.UpdateDrawing();
  EXPECT_EQ(w.EndEntity(), 0);
  EXPECT_EQ(host_.journal().Lines(),
            (std::vector<std::string>{
                "HostDocument.SetSketchAddMode document=\"Draw1\" mode=1",
                "HostDocument.SetSketchDisplayMode document=\"Draw1\" mode=1",
                "HostDocument.SelectByName document=\"Draw1\" name=\"Drawing View1\" type=\"DRAWINGVIEW\" x=0 y=0 z=0",
                "HostDrawingDocument.SetDrawingValues document=\"Draw1\" a=3 b=-4",
                "HostDrawingDocument.UpdateDrawing document=\"Draw1\"",
                "HostDocument.EndSketchEntity document=\"Draw1\"",
            }));
}

// ---- colours and layers ------------------------------------------------------------

TEST_F(DrawingTest, ColoursByNumberAnswerThePreviousColour) {
  // Numbers 1 to 7 pick fixed colours, and any other number (9, 0, -3) falls back to 0x568CFC.
  // ChangeColour returns the colour before the change, 0 at first.
  const struct {
    int number;
    std::uint32_t rgb;
  } cases[] = {{1, 0x000000}, {2, 0x0000FF}, {3, 0x00FF00}, {4, 0xFF0000}, {5, 0x00FFFF},
               {6, 0xFF00FF}, {7, 0xFFFF00}, {9, 0x568CFC}, {0, 0x568CFC}, {-3, 0x568CFC}};
  CSldWorksWriter& w = Drawing();
  std::uint32_t previous = 0;
  for (const auto& c : cases) {
    EXPECT_EQ(w.ChangeColour(c.number), previous) << c.number;
    EXPECT_EQ(w.colour(), c.rgb) << c.number;
    EXPECT_EQ(static_cast<std::uint32_t>(HostDrawing().lineColour), c.rgb) << c.number;
    previous = c.rgb;
  }
  w.SetColour(2);
  EXPECT_EQ(w.colour(), 0x0000FFu);
}

// A layer is named "calque" followed by its number. Numbers 0 to 3 get a description and colour,
// and any other number gets an empty description and 0x00FFFF.
TEST_F(DrawingTest, LayersByNumberAreMadeAndMadeCurrent) {
  const struct {
    int number;
    const char* name;
    const char* description;
    LONG colour;
  } cases[] = {{0, "calque0", "geometry", 0x0000FF},   {1, "calque1", "dimension", 0xFF0000},
               {2, "calque2", "construction", 0x00FF00}, {3, "calque3", "text", 0x000000},
               {5, "calque5", "", 0x00FFFF},           {-7, "calque-7", "", 0x00FFFF}};
  CSldWorksWriter& w = Drawing();
  for (const auto& c : cases) {
    EXPECT_EQ(w.ChangeLayer(c.number), 1) << c.number;
    const host::Layer& layer = HostDrawing().layers.back();
    EXPECT_EQ(layer.name, c.name);
    EXPECT_EQ(layer.description, c.description);
    EXPECT_EQ(layer.colour, c.colour);
    EXPECT_EQ(layer.visible, 1);
    EXPECT_EQ(HostDrawing().currentLayer, c.name);
  }
  // A layer made again is the host's business; it becomes current all the same.
  w.SetLayer(5);
  // SetLayer(5) again leaves the layer count at the number of cases, six.
  EXPECT_EQ(HostDrawing().layers.size(), std::size(cases));
  EXPECT_EQ(HostDrawing().currentLayer, "calque5");
}

// ---- sketch entities ----------------------------------------------------------------

TEST_F(DrawingTest, EntitiesAreScaledByTheLengthFactor) {
  // A factor of 0.5 halves every coordinate. The three-point polyline becomes two lines, items 2
  // and 3. The arc's values are centre (1,1,0), start (2,1,0), end (1,2,0), then its sense 1 for a
  // +z axis.
  unit_factor = 0.5;
  CSldWorksWriter& w = Drawing();
  w.AddLine(Line(Point3(2, 4, 6), Point3(8, 10, 12)));
  w.AddPoint(Point3(1, 2, 3));
  w.AddPolyline(Polyline({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}));
  w.AddArc(Circle(2, {2, 2, 0}), Point3(4, 2, 0), Point3(2, 4, 0));
  ASSERT_EQ(Items().size(), 5u);
  EXPECT_EQ(Items()[0]->kind, host::SketchKind::Line);
  ExpectValues(Items()[0]->values, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(Items()[1]->kind, host::SketchKind::Point);
  ExpectValues(Items()[1]->values, {0.5, 1, 1.5});
  ExpectValues(Items()[2]->values, {0, 0, 0, 1, 0, 0});
  ExpectValues(Items()[3]->values, {1, 0, 0, 1, 1, 0});
  EXPECT_EQ(Items()[4]->kind, host::SketchKind::Arc);
  ExpectValues(Items()[4]->values, {1, 1, 0, 2, 1, 0, 1, 2, 0, 1});
}

// The circle's values are its centre and then a point at the radius along +x: (1,0,0) and (4,0,0)
// become (2,0,0) and (8,0,0) at factor 2.
TEST_F(DrawingTest, ACircleUnderAnActivePlacementPlacesCentreAndPoint) {
  unit_factor = 2.0;
  GeoTransform3 quarter_turn;  // about z, then moved by (10, 20, 30)
  quarter_turn.matrix = GeoMatrix3{{0, 1, 0, -1, 0, 0, 0, 0, 1}};
  quarter_turn.translation = {10, 20, 30};
  CSldWorksWriter& w = Drawing();
  w.SetTransform(quarter_turn);
  w.AddCircle(Circle(3, {1, 0, 0}));
  w.EndTransform();
  w.AddCircle(Circle(3, {1, 0, 0}));
  ASSERT_EQ(Items().size(), 2u);
  EXPECT_EQ(Items()[0]->kind, host::SketchKind::Circle);
  // Centre (2, 0, 0) and point (8, 0, 0) after the factor, then turned and moved.
  ExpectValues(Items()[0]->values, {10, 22, 30, 10, 28, 30});
  // After EndTransform the same circle comes out with only the factor applied.
  ExpectValues(Items()[1]->values, {2, 0, 0, 8, 0, 0});
}

TEST_F(DrawingTest, AnArcTurnsBySenseOfItsPlacementAxis) {
  const struct {
    std::array<double, 3> axis;
    double sense;
  } cases[] = {{{0, 0, 1}, 1}, {{0, 0, -1}, -1}, {{0, 1, 0}, 0}};
  CSldWorksWriter& w = Drawing();
  for (const auto& c : cases) w.AddArc(Circle(1, {0, 0, 0}, c.axis), Point3(1, 0, 0), Point3(0, 1, 0));
  ASSERT_EQ(Items().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Items()[i]->values.back(), cases[i].sense);
}

TEST_F(DrawingTest, SplinesGoAsTheyAreGiven) {
  // Seven knots and twelve values (four points of three coordinates) go to the host unchanged,
  // with the header as given.
  const std::int32_t header[4] = {3, 3, 4, 0};
  const double knots[7] = {0, 0, 0, 0.5, 1, 1, 1};
  const double points[12] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
  Drawing().AddSpline(header, knots, points);
  ASSERT_EQ(Items().size(), 1u);
  EXPECT_EQ(Items()[0]->header, (std::vector<LONG>{3, 3, 4, 0}));
  ExpectValues(Items()[0]->knots, {knots, knots + 7});
  ExpectValues(Items()[0]->values, {points, points + 12});
}

// Each malformed record throws E_INVALIDARG, while a null line throws E_POINTER. A header whose
// second value is 0 counts as malformed.
TEST_F(DrawingTest, MalformedRecordsDrawNothing) {
  CSldWorksWriter& w = Drawing();
  polyline* broken = Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
  broken->points[2] = nullptr;
  const std::int32_t no_order[4] = {3, 0, 2, 0};
  const double values[6] = {};
  EXPECT_EQ(HResultOf([&] { w.AddPolyline(broken); }), E_INVALIDARG);
  EXPECT_EQ(HResultOf([&] { w.AddLine(Line(Point3(0, 0, 0), nullptr)); }), E_INVALIDARG);
  EXPECT_EQ(HResultOf([&] { w.AddCircle(new_circle()); }), E_INVALIDARG);
  EXPECT_EQ(HResultOf([&] { w.AddSpline(no_order, values, values); }), E_INVALIDARG);
  EXPECT_EQ(HResultOf([&] { w.AddLine(nullptr); }), E_POINTER);
  // A set with one broken polyline draws none of its lines.
  select_ref* set = Select(curve_list::kCode, Curves({Select(polyline::kCode, Polyline({{0, 0, 0}, {1, 0, 0}})),
                                                      Select(polyline::kCode, broken)}));
  EXPECT_EQ(HResultOf([&] { w.AddPolylineSet(set); }), E_INVALIDARG);
  // A polyline set must be a curve list. A bare line is refused.
  EXPECT_EQ(HResultOf([&] { w.AddPolylineSet(Select(line::kCode, Line(Point3(0, 0, 0), Point3(1, 0, 0)))); }),
            E_INVALIDARG);
  // Not even the good polyline of the refused set was drawn.
  EXPECT_TRUE(Items().empty());
}

TEST_F(DrawingTest, NotesTakeTheirLengthsInMetres) {
  // A factor of 0.01 turns 100 to 400 into 1 to 4. The last argument, 7, arrives unchanged.
  unit_factor = 0.01;
  Drawing().AddNote("A-A", 100, 200, 300, 400, nullptr, 7);
  ASSERT_EQ(HostDrawing().notes.size(), 1u);
  const host::Note& note = HostDrawing().notes[0];
  EXPECT_EQ(note.text, "A-A");
  EXPECT_EQ(note.secondText, "");
  ExpectValues({note.values.begin(), note.values.end()}, {1, 2, 3, 4});
  EXPECT_EQ(note.value, 7);
}

TEST_F(DrawingTest, NoteTextsAreLatin1) {
  Drawing().AddNote("Cote \xE9 25\xB0", 1, 2, 3, 4, "\xC0 voir", 0);
  ASSERT_EQ(HostDrawing().notes.size(), 1u);
  // The Latin-1 bytes 0xE9, 0xB0 and 0xC0 arrive as the UTF-8 characters é, ° and À, and a null
  // second text becomes empty.
  EXPECT_EQ(HostDrawing().notes[0].text, "Cote \u00e9 25\u00b0");
  EXPECT_EQ(HostDrawing().notes[0].secondText, "\u00c0 voir");
}

// ---- polyline sets ---------------------------------------------------------------------

TEST(PolylineSetCounterTest, CountsToOneHundredAndOneThenStartsAgain) {
  PolylineSetCounter counter;
  // The k-th call returns k × 1e-5 for k from 1 to 101. After the 101st call the count is back at
  // 1, so the next call gives 2e-5.
  for (int k = 1; k <= 101; ++k) EXPECT_DOUBLE_EQ(counter.Next(), k * 1e-5) << k;
  EXPECT_EQ(counter.count(), 1);
  EXPECT_DOUBLE_EQ(counter.Next(), 2e-5);
}

TEST_F(DrawingTest, PolylineSetsAreShiftedConstructionLines) {
  CSldWorksWriter& w = Drawing();
  unit_factor = 10.0;
  // The first polyline gives two lines, the line element draws nothing, and the last polyline
  // gives one. The shift grows by one base per element, so the third element gets three bases.
  curve_list* set = Curves({Select(polyline::kCode, Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})),
                            Select(line::kCode, Line(Point3(5, 5, 5), Point3(6, 6, 6))),
                            Select(polyline::kCode, Polyline({{2, 2, 1}, {3, 2, 1}}))});
  const int count = PolylineSetCalls().count();
  // The base comes from the counter's count before the call. Because the test is placed after
  // Drawing(), the counter holds whatever this writer's drawing set up.
  const double base = (count + 1) * kPolylineSetOffsetStep;
  host_.journal().Clear();
  w.AddPolylineSet(HatchedArea(set));
  ASSERT_EQ(Items().size(), 3u);
  // The shift grows by one base per element of the set: 1 for the first, 3 for the third.
  const double first = base, third = 3 * base;
  // The shift is added to x and y only, and z keeps its value times 10 (1 → 10 for the third set).
  ExpectValues(Items()[0]->values, {10 * first, 10 * first, 0, 10 * (1 + first), 10 * first, 0});
  ExpectValues(Items()[1]->values, {10 * (1 + first), 10 * first, 0, 10 * (1 + first), 10 * (1 + first), 0});
  ExpectValues(Items()[2]->values, {10 * (2 + third), 10 * (2 + third), 10, 10 * (3 + third), 10 * (2 + third), 10});
  for (const auto& item : Items()) EXPECT_TRUE(item->construction);
  // Every line is made before any is marked, and the sketch is updated last.
  const std::vector<std::string> lines = host_.journal().Lines();
  ASSERT_EQ(lines.size(), 7u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[i].rfind("HostDocument.CreateLine", 0), 0u) << lines[i];
  for (int i = 3; i < 6; ++i) EXPECT_EQ(lines[i].rfind("HostSketchItem.SetConstruction", 0), 0u) << lines[i];
  EXPECT_EQ(lines[6], "HostDocument.UpdateSketch document=\"Draw1\"");
}

// Each fresh writer starts again: its first set shifts by one step and its second by two, for both
// models.
TEST_F(DrawingTest, EachWriterStartsItsPolylineShiftsAnew) {
  // A model's drawing owes nothing to what the process drew for earlier models.
  for (int model = 1; model <= 2; ++model) {
    SCOPED_TRACE(model);
    writer_ = std::make_unique<CSldWorksWriter>(host_.Application());
    CSldWorksWriter& w = Drawing();
    for (int set = 1; set <= 2; ++set) {
      w.AddPolylineSet(HatchedArea(Curves({Select(polyline::kCode, Polyline({{0, 0, 0}, {1, 0, 0}}))})));
      const host::Document& drawing = *host_.session().open.back();
      ASSERT_EQ(drawing.sketchItems.size(), static_cast<std::size_t>(set));
      const double shift = set * kPolylineSetOffsetStep;
      ExpectValues(drawing.sketchItems.back()->values, {shift, shift, 0, 1 + shift, shift, 0});
    }
  }
}

TEST_F(DrawingTest, PolylineSetsHoldMoreThanAThousandLines) {
  std::vector<std::array<double, 3>> points;
  // 1201 points make 1200 lines, all marked as construction.
  for (int i = 0; i <= 1200; ++i) points.push_back({static_cast<double>(i), 0, 0});
  Drawing().AddPolylineSet(Select(curve_list::kCode, Curves({Select(polyline::kCode, Polyline(points))})));
  ASSERT_EQ(Items().size(), 1200u);
  for (const auto& item : Items()) ASSERT_TRUE(item->construction);
}

TEST_F(DrawingTest, BlankEntitiesDoNothingButCount) {
  curve_list* set = Curves({Select(polyline::kCode, Polyline({{0, 0, 0}, {1, 0, 0}}))});
  composite_text* text = new_composite_text();
  text->head.blank = 1;
  const int before = PolylineSetCalls().count();
  // Not even the drawing document is needed.
  writer_->AddPolylineSet(HatchedArea(set, 1));
  writer_->AddAnnotation(Select(composite_text::kCode, text));
  EXPECT_NE(PolylineSetCalls().count(), before);
  EXPECT_TRUE(host_.journal().Entries().empty());
}

// ---- annotations ------------------------------------------------------------------------

// A text of a font (1003: tolerancing symbols) at (x, y, z) whose text box is
// width wide, height high and turned by angle.
annotation_text_occurrence* Text(const char* content, double x, double y, double z, double width, double height,
                                 double angle, int font = 1003) {
  // The values go through build_text. style1, style2 and style4 carry the width, height and angle.
  annotation_text_occurrence* text = new_annotation_text_occurrence();
  text_values v;
  v.text = content;
  v.font = font;
  v.style1 = width;
  v.style2 = height;
  v.style4 = angle;
  v.x = x;
  v.y = y;
  v.z = z;
  build_text(text, v);
  return text;
}

composite_text* Composite(annotation_text_occurrence* text) {
  composite_text* composite = new_composite_text();
  composite->collected_texts.count = 1;
  composite->collected_texts.items = static_cast<text_or_character**>(st_alloc(sizeof(text_or_character*)));
  text_or_character* element = new_text_or_character();
  // The element's kind must be the text occurrence's code for the writer to read the record as
  // text.
  element->kind = annotation_text_occurrence::kCode;
  element->record = text;
  composite->collected_texts.items[0] = element;
  return composite;
}

callout_curve* Leader(select_ref* item) {
  callout_curve* curve = new_callout_curve();
  curve->item = item;
  return curve;
}

// At factor 0.5, each leader's first point is halved and flattened to z 0: (2,4,9) becomes
// (1,2,0), (6,8,7) becomes (3,4,0) and (12,14,1) becomes (6,7,0). The null leader falls back on
// the text's place, (10,20) → (5,10,0). The text's height of 3 becomes 1.5, and font 1003 turns
// "an5" into host tags.
TEST_F(DrawingTest, AnnotationsCarryTagsAnchorAndLeaders) {
  unit_factor = 0.5;
  drawing_annotation* annotation = new_drawing_annotation();
  annotation->text = Composite(Text("an5", 10, 20, 2, 4, 3, kPi / 2));
  annotation->callout_curves.count = 4;
  annotation->callout_curves.items = static_cast<callout_curve**>(st_alloc(4 * sizeof(callout_curve*)));
  annotation->callout_curves.items[0] = Leader(Select(polyline::kCode, Polyline({{2, 4, 9}, {6, 8, 9}})));
  annotation->callout_curves.items[1] = Leader(Select(cartesian_point::kCode, Point3(6, 8, 7)));
  annotation->callout_curves.items[2] = Leader(Select(line::kCode, Line(Point3(12, 14, 1), Point3(0, 0, 0))));
  annotation->callout_curves.items[3] = Leader(nullptr);

  Drawing().AddAnnotation(Select(drawing_annotation::kCode, annotation));
  ASSERT_EQ(HostDrawing().gtols.size(), 1u);
  const std::string& call = HostDrawing().gtols[0];
  // The leaders' first points flat on the sheet; the fourth has none and
  // falls back on the text's place.
  EXPECT_EQ(call.rfind("point1=[1,2,0] point2=[3,4,0] direction=[0,0,1] point3=[6,7,0] point4=[5,10,0] a1=0.001 i1=1 "
                       "text=\"<IGTOL-ANGULAR><MOD-DIAM>5\" anchor=",
                       0),
            0u)
      << call;
  EXPECT_NE(call.find(" height=1.5 t1=\"1\" t2=\"2\" t3=\"\" t4=\"\" i2=1 t5=\"10\" t6=\"10\" i3=1 a2=0.005 "
                      "i4=1 i5=1 a3=0.001 a4=0.002 i6=1 i7=1"),
            std::string::npos)
      << call;
  // Half the text width across the turned text: (10 - 2, 20, 2), then halved.
  ExpectValues(NumbersAfter(call, " anchor=["), {4, 10, 1});
  // The angle is passed on unscaled.
  ExpectValues(NumbersAfter(call, " angle="), {kPi / 2});
}

TEST_F(DrawingTest, AnAnnotationWithoutLeadersIsAnchoredAtItsText) {
  // With no leaders and a width of 0, all four points and the anchor sit at the text's place
  // (1,2,0), and the height is 1.
  Drawing().AddAnnotation(Select(composite_text::kCode, Composite(Text("A", 1, 2, 0, 0, 1, 0))));
  ASSERT_EQ(HostDrawing().gtols.size(), 1u);
  EXPECT_EQ(HostDrawing().gtols[0].rfind("point1=[1,2,0] point2=[1,2,0] direction=[0,0,1] point3=[1,2,0] "
                                         "point4=[1,2,0] a1=0.001 i1=1 text=\"A\" anchor=[1,2,0] angle=0 height=1 ",
                                         0),
            0u)
      << HostDrawing().gtols[0];
}

TEST_F(DrawingTest, AnnotationTextsAreLatin1) {
  // With font 100 the text goes through as Latin-1 converted to UTF-8, with no tags.
  Drawing().AddAnnotation(Select(composite_text::kCode, Composite(Text("Cote \xE9 25\xB0", 1, 2, 0, 0, 1, 0, 100))));
  ASSERT_EQ(HostDrawing().gtols.size(), 1u);
  const std::string& call = HostDrawing().gtols[0];
  EXPECT_NE(call.find(" text=\"Cote \u00e9 25\u00b0\" "), std::string::npos) << call;
}

TEST_F(DrawingTest, AnAnnotationWithoutTextIsRefused) {
  Drawing();
  // A composite with no texts is refused, and no gtol reaches the drawing.
  EXPECT_EQ(HResultOf([&] { writer_->AddAnnotation(Select(composite_text::kCode, new_composite_text())); }),
            E_INVALIDARG);
  EXPECT_TRUE(HostDrawing().gtols.empty());
}

}  // namespace
}  // namespace ov
