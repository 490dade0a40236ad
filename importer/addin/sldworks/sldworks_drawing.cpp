// The drawing facet of the SolidWorks writer: 2D entities as sketch items,
// notes and annotations of the host's drawing document.
//
// Every coordinate handed to the host goes through scale_point: the model's
// length factor first, then the active placement.
#include <array>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/variant_vectors.h"
#include "catia/gdt_symbols.h"
#include "host_calls.h"
#include "polyline_set_counter.h"
#include "sldworks/sldworks_writer.h"
#include "toolkit/annotation_builders.h"
#include "toolkit/placement_utils.h"

namespace ov {

PolylineSetCounter& PolylineSetCalls() {
  static PolylineSetCounter counter;
  return counter;
}

namespace {

using Point = std::array<double, 3>;

// The drawing's template and paper size as the host takes them.
constexpr LONG kDrawingTemplate = 13;
constexpr LONG kDrawingPaperSize = 9;
// Half the side of the square a new view covers, in model units.
constexpr double kViewHalfSide = 50.0;
// A note annotation's frame and leader settings, as the host takes them.
constexpr double kAnnotationLeaderGap = 0.001;
constexpr double kAnnotationArrowSize = 0.005;
constexpr double kAnnotationArrowLength = 0.001;
constexpr double kAnnotationArrowWidth = 0.002;

// A record that lacks what the operation draws from: nothing is drawn.
[[noreturn]] void RaiseBadRecord() { throw ComError(E_INVALIDARG); }

// The texts of a CATIA drawing are Latin-1, accents and degree signs included.
std::u16string DrawingText(std::string_view text) { return Latin1ToUtf16(text); }

// A record or text the caller did not give.
template <class T>
T& Required(T* record) {
  if (record == nullptr) throw ComError(E_POINTER);
  return *record;
}

const char* RequiredText(const char* text) {
  if (text == nullptr) throw ComError(E_POINTER);
  return text;
}

Point Coordinates(const cartesian_point* point) {
  if (point == nullptr) RaiseBadRecord();
  return {point->x, point->y, point->z};
}

// The location of a 2D or 3D axis placement.
Point PlacementLocation(const select_ref* placement) {
  const cartesian_point* location = nullptr;
  if (placement != nullptr && placement->code == axis2_placement_3d::kCode && placement->target != nullptr)
    location = static_cast<const axis2_placement_3d*>(placement->target)->location;
  else if (placement != nullptr && placement->code == axis2_placement_2d::kCode && placement->target != nullptr)
    location = static_cast<const axis2_placement_2d*>(placement->target)->location;
  return Coordinates(location);
}

// Every point of a polyline, checked before anything is drawn from it.
std::vector<Point> PolylinePoints(const polyline& entity) {
  if (entity.point_count < 0 || (entity.point_count > 0 && entity.points == nullptr)) RaiseBadRecord();
  std::vector<Point> points;
  points.reserve(static_cast<std::size_t>(entity.point_count));
  for (int i = 0; i < entity.point_count; ++i) points.push_back(Coordinates(entity.points[i]));
  return points;
}

HostDrawingDocument* DrawingOf(const ComPtr<HostDrawingDocument>& drawing) { return Use(drawing); }

// The drawing document asked for HostDocument: E_POINTER when there is no
// drawing or it does not answer.
ComPtr<HostDocument> DocumentOf(const ComPtr<HostDrawingDocument>& drawing) {
  const ComPtr<HostDocument> document = QueryKernel<HostDocument>(DrawingOf(drawing));
  Use(document);
  return document;
}

ComPtr<HostSketchItem> CreateLine(HostDocument* document, const Point& a, const Point& b) {
  ComPtr<HostSketchItem> item;
  CheckHost<HostDocument>(document->CreateLine(a[0], a[1], a[2], b[0], b[1], b[2], item.Put()));
  return item;
}

void MakePointArray(OwnedVariant& out, const Point& point) { DoublesToVariant(std::span<const double>(point), out.Put()); }

struct LayerStyle {
  const char* description;
  LONG colour;
};

LayerStyle LayerStyleOf(int layer) {
  switch (layer) {
    case 0: return {"geometry", 0x0000FF};
    case 1: return {"dimension", 0xFF0000};
    case 2: return {"construction", 0x00FF00};
    case 3: return {"text", 0x000000};
    default: return {"", 0x00FFFF};
  }
}

// The curve set of a polyline-set entity: a curve list, or the curve list an
// annotation occurrence holds as its item. Null when the occurrence holds none.
const curve_list* CurveSetOf(const select_ref& entity) {
  switch (entity.code) {
    case curve_list::kCode:
      return static_cast<const curve_list*>(entity.target);
    case annotation_occurrence::kCode:
    case annotation_curve_occurrence::kCode:
    case annotation_fill_area_occurrence::kCode: {
      // The three occurrences share one layout.
      const auto* occurrence = static_cast<const annotation_occurrence*>(entity.target);
      const select_ref* item = occurrence->item;
      if (item == nullptr || item->code != curve_list::kCode || item->target == nullptr) return nullptr;
      return static_cast<const curve_list*>(item->target);
    }
    default:
      RaiseBadRecord();
  }
}

// The polylines of a curve set with their index in it, each checked.
struct IndexedPolyline {
  int index;
  std::vector<Point> points;
};

std::vector<IndexedPolyline> PolylinesOf(const curve_list* set) {
  std::vector<IndexedPolyline> polylines;
  if (set == nullptr) return polylines;
  if (set->curves.count < 0 || (set->curves.count > 0 && set->curves.items == nullptr)) RaiseBadRecord();
  for (int i = 0; i < set->curves.count; ++i) {
    const select_ref* curve = set->curves.items[i];
    if (curve == nullptr || curve->code != polyline::kCode) continue;
    if (curve->target == nullptr) RaiseBadRecord();
    polylines.push_back({i, PolylinePoints(*static_cast<const polyline*>(curve->target))});
  }
  return polylines;
}

// The first point of a leader or frame record: a point, a line's first point,
// a polyline's first point, or that of the first curve of a curve list.
const cartesian_point* FirstPointOf(const select_ref* item, int depth = 0) {
  if (item == nullptr || item->target == nullptr || depth > 1) return nullptr;
  switch (item->code) {
    case cartesian_point::kCode:
      return static_cast<const cartesian_point*>(item->target);
    case line::kCode:
      return static_cast<const line*>(item->target)->first_point;
    case polyline::kCode: {
      const auto* curve = static_cast<const polyline*>(item->target);
      return curve->point_count > 0 && curve->points != nullptr ? curve->points[0] : nullptr;
    }
    case curve_list::kCode: {
      const auto* set = static_cast<const curve_list*>(item->target);
      return set->curves.count > 0 && set->curves.items != nullptr ? FirstPointOf(set->curves.items[0], depth + 1)
                                                                    : nullptr;
    }
    default:
      return nullptr;
  }
}

// What an annotation entity holds: its text and its leader and frame records.
struct AnnotationParts {
  composite_text* text = nullptr;
  const record_list<callout_curve>* leaders = nullptr;
  const entity_header* head = nullptr;
};

AnnotationParts PartsOf(select_ref& entity) {
  if (entity.target == nullptr) RaiseBadRecord();
  if (entity.code == composite_text::kCode) {
    auto* text = static_cast<composite_text*>(entity.target);
    return {text, nullptr, &text->head};
  }
  if (entity.code == drawing_annotation::kCode) {
    auto* annotation = static_cast<drawing_annotation*>(entity.target);
    return {annotation->text, &annotation->callout_curves, &annotation->head};
  }
  RaiseBadRecord();
}

// x and y of the first point of the k-th leader or frame record, z = 0; the
// text's own place when the record or its point is missing.
Point LeaderPoint(const record_list<callout_curve>* leaders, int k, const note_data& note) {
  const cartesian_point* point = nullptr;
  if (leaders != nullptr && leaders->items != nullptr && k < leaders->count && leaders->items[k] != nullptr)
    point = FirstPointOf(leaders->items[k]->item);
  return point != nullptr ? Point{point->x, point->y, 0.0} : Point{note.x, note.y, 0.0};
}

}  // namespace

// ---- documents and views ------------------------------------------------------

void CSldWorksWriter::NewDrawing() {
  const BstrText no_template("");
  ComPtr<HostDrawingDocument> made;
  CheckHost<HostApplication>(
      Use(host_)->CreateDrawingDocument(kDrawingTemplate, no_template.get(), kDrawingPaperSize, 0.0, 0.0, made.Put()));
  drawing_ = std::move(made);
  set_mode(kWriterModeDrawing);
}

void CSldWorksWriter::SaveDrawing(const char* base_name) {
  const BstrText name(std::string(RequiredText(base_name)) + ".slddrw");
  VARIANT_BOOL saved = VARIANT_FALSE;
  CheckHost<HostDocument>(DocumentOf(drawing_)->SaveDocumentAs(name.get(), 0, 0, 1, &saved));
  // A drawing the host kept unsaved would be lost without a word.
  if (saved == VARIANT_FALSE) CheckHost<HostDocument>(E_FAIL);
  count_saved_document();
}

void CSldWorksWriter::CreateView(const void* view, double a, double b) {
  const auto& record = Required(static_cast<const drawing_view*>(view));
  const double f = unit_factor;
  BstrText name;
  CheckHost<HostDrawingDocument>(DrawingOf(drawing_)->CreateView(f * (a - kViewHalfSide), f * (b - kViewHalfSide),
                                                                 f * (a + kViewHalfSide), f * (b + kViewHalfSide), 0,
                                                                 record.number, record.items.count, name.Put()));
}

void CSldWorksWriter::SelectView(const char* view_name) {
  const BstrText name(RequiredText(view_name));
  const BstrText kind("DRAWINGVIEW");
  VARIANT_BOOL selected = VARIANT_FALSE;
  CheckHost<HostDocument>(DocumentOf(drawing_)->SelectByName(name.get(), kind.get(), 0.0, 0.0, 0.0, &selected));
}

void CSldWorksWriter::UpdateDrawing() {
  VARIANT_BOOL updated = VARIANT_FALSE;
  CheckHost<HostDrawingDocument>(DrawingOf(drawing_)->UpdateDrawing(&updated));
}

int CSldWorksWriter::EndEntity() {
  CheckHost<HostDocument>(DocumentOf(drawing_)->EndSketchEntity());
  return 0;
}

void CSldWorksWriter::SetDrawingValues(std::int32_t first, std::int32_t second) {
  VARIANT_BOOL answer = VARIANT_FALSE;
  CheckHost<HostDrawingDocument>(DrawingOf(drawing_)->SetDrawingValues(first, second, &answer));
}

void CSldWorksWriter::SetDocumentModes() {
  const ComPtr<HostDocument> document = DocumentOf(drawing_);
  CheckHost<HostDocument>(document->SetSketchAddMode(1));
  CheckHost<HostDocument>(document->SetSketchDisplayMode(1));
}

// ---- sketch entities -----------------------------------------------------------

void CSldWorksWriter::AddLine(line* entity) {
  const line& record = Required(entity);
  Point a = Coordinates(record.first_point);
  Point b = Coordinates(record.second_point);
  scale_point(a.data());
  scale_point(b.data());
  CreateLine(DocumentOf(drawing_).get(), a, b);
}

void CSldWorksWriter::AddPoint(cartesian_point* entity) {
  Point p = Coordinates(&Required(entity));
  scale_point(p.data());
  ComPtr<HostSketchItem> item;
  CheckHost<HostDocument>(DocumentOf(drawing_)->CreatePoint(p[0], p[1], p[2], item.Put()));
}

void CSldWorksWriter::AddPolyline(polyline* entity) {
  std::vector<Point> points = PolylinePoints(Required(entity));
  for (Point& p : points) scale_point(p.data());
  const ComPtr<HostDocument> document = DocumentOf(drawing_);
  for (std::size_t i = 1; i < points.size(); ++i) CreateLine(document.get(), points[i - 1], points[i]);
}

void CSldWorksWriter::AddCircle(circle* entity) {
  const circle& record = Required(entity);
  Point centre = PlacementLocation(record.position);
  Point on_circle{centre[0] + record.radius, centre[1], centre[2]};
  scale_point(centre.data());
  scale_point(on_circle.data());
  ComPtr<HostSketchItem> item;
  CheckHost<HostDocument>(DocumentOf(drawing_)->CreateCircle(centre[0], centre[1], centre[2], on_circle[0],
                                                             on_circle[1], on_circle[2], item.Put()));
}

void CSldWorksWriter::AddArc(circle* entity, cartesian_point* first_trim, cartesian_point* second_trim) {
  const circle& record = Required(entity);
  Point centre = PlacementLocation(record.position);
  Point start = Coordinates(first_trim);
  Point end = Coordinates(second_trim);
  for (Point* p : {&centre, &start, &end}) scale_point(p->data());
  const auto sense = static_cast<SHORT>(placement_axis_sense(record.position));
  ComPtr<HostSketchItem> item;
  CheckHost<HostDocument>(DocumentOf(drawing_)->CreateArc(centre[0], centre[1], centre[2], start[0], start[1],
                                                          start[2], end[0], end[1], end[2], sense, item.Put()));
}

void CSldWorksWriter::AddSpline(const std::int32_t header[4], const double* knots, const double* points) {
  if (header == nullptr) throw ComError(E_POINTER);
  const std::int32_t order = header[1];
  const std::int32_t count = header[2];
  if (order < 1 || count < 0) RaiseBadRecord();
  const auto point_count = static_cast<std::size_t>(count);
  const std::size_t knot_count = point_count + static_cast<std::size_t>(order);
  if (knots == nullptr || (point_count > 0 && points == nullptr)) throw ComError(E_POINTER);
  OwnedVariant header_array, knot_array, point_array;
  LongsToVariant(std::span<const std::int32_t>(header, 4), header_array.Put());
  DoublesToVariant(std::span<const double>(knots, knot_count), knot_array.Put());
  DoublesToVariant(std::span<const double>(points, 3 * point_count), point_array.Put());
  ComPtr<IDispatch> item;
  CheckHost<HostDocument>(DocumentOf(drawing_)->CreateSpline(header_array.get(), knot_array.get(),
                                                             point_array.get(), item.Put()));
}

void CSldWorksWriter::AddPolylineSet(select_ref* entity) {
  const double base = PolylineSetCalls().Next();
  const select_ref& set = Required(entity);
  const entity_header& head = Required(static_cast<const entity_header*>(set.target));
  if (head.blank == 1) return;
  const std::vector<IndexedPolyline> polylines = PolylinesOf(CurveSetOf(set));
  const ComPtr<HostDocument> document = DocumentOf(drawing_);
  std::vector<ComPtr<HostSketchItem>> items;
  for (const IndexedPolyline& curve : polylines) {
    // The shift grows with the element's place in the set, one base per step.
    const double offset = base * (curve.index + 1);
    std::vector<Point> points = curve.points;
    for (Point& p : points) {
      p[0] += offset;
      p[1] += offset;
      scale_point(p.data());
    }
    for (std::size_t i = 1; i < points.size(); ++i) items.push_back(CreateLine(document.get(), points[i - 1], points[i]));
  }
  // A line the host did not make has nothing to mark.
  for (const ComPtr<HostSketchItem>& item : items)
    if (item) CheckHost<HostSketchItem>(item->SetConstruction(1));
  CheckHost<HostDocument>(document->UpdateSketch());
}

// ---- colours and layers ----------------------------------------------------------

std::uint32_t CSldWorksWriter::ChangeColour(int colour) {
  std::uint32_t rgb = 0x568CFC;
  switch (colour) {
    case 1: rgb = 0x000000; break;
    case 2: rgb = 0x0000FF; break;
    case 3: rgb = 0x00FF00; break;
    case 4: rgb = 0xFF0000; break;
    case 5: rgb = 0x00FFFF; break;
    case 6: rgb = 0xFF00FF; break;
    case 7: rgb = 0xFFFF00; break;
    default: break;
  }
  CheckHost<HostDrawingDocument>(DrawingOf(drawing_)->SetLineColour(static_cast<LONG>(rgb)));
  const std::uint32_t previous = colour_;
  colour_ = rgb;
  return previous;
}

void CSldWorksWriter::SetColour(int colour) { ChangeColour(colour); }

std::int16_t CSldWorksWriter::ChangeLayer(int layer) {
  const BstrText name("calque" + std::to_string(layer));
  const LayerStyle style = LayerStyleOf(layer);
  const BstrText description(style.description);
  HostDrawingDocument* drawing = DrawingOf(drawing_);
  VARIANT_BOOL created = VARIANT_FALSE;
  CheckHost<HostDrawingDocument>(drawing->CreateLayer(name.get(), description.get(), style.colour, 0, 0, 1, &created));
  SHORT answer = 0;
  CheckHost<HostDrawingDocument>(drawing->SetCurrentLayer(name.get(), &answer));
  return answer;
}

void CSldWorksWriter::SetLayer(int layer) { ChangeLayer(layer); }

// ---- notes and annotations -------------------------------------------------------

void CSldWorksWriter::AddNote(const char* text, double a, double b, double c, double d, const char* second_text,
                              std::intptr_t value) {
  if (value < std::numeric_limits<LONG>::min() || value > std::numeric_limits<LONG>::max()) RaiseBadRecord();
  const BstrText first(DrawingText(text != nullptr ? text : ""));
  const BstrText second(DrawingText(second_text != nullptr ? second_text : ""));
  const double f = unit_factor;
  ComPtr<IDispatch> note;
  CheckHost<HostDrawingDocument>(DrawingOf(drawing_)->CreateNote(first.get(), a * f, b * f, c * f, d * f,
                                                                 second.get(), static_cast<LONG>(value), note.Put()));
}

void CSldWorksWriter::AddAnnotation(select_ref* annotation) {
  const AnnotationParts parts = PartsOf(Required(annotation));
  if (parts.head->blank == 1) return;
  catia::translate_gdt_symbols(parts.text);
  note_data note;
  if (get_note_data(parts.text, &note) != 0) RaiseBadRecord();
  // The text box: its height, width and turn as the text style holds them.
  const double height = note.style2;
  const double width = note.style1;
  const double angle = note.style4;

  Point anchor{note.x - width / 2 * std::sin(angle), note.y + width / 2 * std::cos(angle), note.z};
  scale_point(anchor.data());
  std::array<Point, 4> corners{};
  for (int k = 0; k < 4; ++k) {
    corners[static_cast<std::size_t>(k)] = LeaderPoint(parts.leaders, k, note);
    scale_point(corners[static_cast<std::size_t>(k)].data());
  }

  OwnedVariant p1, p2, up, p3, p4, at;
  MakePointArray(p1, corners[0]);
  MakePointArray(p2, corners[1]);
  MakePointArray(up, Point{0.0, 0.0, 1.0});
  MakePointArray(p3, corners[2]);
  MakePointArray(p4, corners[3]);
  MakePointArray(at, anchor);
  const BstrText text(DrawingText(note.text)), one("1"), two("2"), none(""), ten("10");
  ComPtr<IDispatch> made;
  CheckHost<HostDrawingDocument>(DrawingOf(drawing_)->InsertGtol(
      p1.get(), p2.get(), up.get(), p3.get(), p4.get(), kAnnotationLeaderGap, 1, text.get(), at.get(), angle,
      height * unit_factor, one.get(), two.get(), none.get(), none.get(), 1, ten.get(), ten.get(), 1,
      kAnnotationArrowSize, 1, 1, kAnnotationArrowLength, kAnnotationArrowWidth, 1, 1, made.Put()));
}

}  // namespace ov
