/*
 * Supplies records, arrays and texts drawn from the pool for the release tests, so the tests'
 * live-block counts cover every one of them. PoolArray and PoolText are the base. The geometry
 * helpers nest on them: Axis3d builds a point and two directions, Vector its own direction, and
 * Line two points and a vector. Each call returns a fresh graph that shares nothing with earlier
 * calls. Select and SelectOf wrap records in select references, SelectOf tagging each with the
 * record type's kCode. BareRecord turns a code into an unpopulated record through a table built on
 * first use.
 */
#pragma once
// Builders of fully populated neutral records for the release tests: every
// owned field filled, arrays and grids from the pool.
#include <cstring>
#include <unordered_map>

#include "toolkit/entity_release.h"
#include "toolkit/pool.h"

namespace ov::toolkit_test {

template <class T>
T* PoolArray(int count) {
  // Room for count elements of T, with the size worked out in size_t; nothing here sets the
  // elements, so callers fill them.
  return static_cast<T*>(st_alloc(static_cast<std::size_t>(count) * sizeof(T)));
}

inline char* PoolText(const char* text) {
  // One byte more than the length, for the terminator; "ROUGE" takes six bytes.
  char* copy = PoolArray<char>(static_cast<int>(std::strlen(text)) + 1);
  std::strcpy(copy, text);
  return copy;
}

inline select_ref* Select(entity_code code, void* target) {
  select_ref* s = new_select_ref();
  s->code = code;
  s->target = target;
  return s;
}

template <class T>
select_ref* SelectOf(T* record) {
  // The code is taken from T::kCode, so the tag follows the record's static type.
  return Select(T::kCode, record);
}

inline cartesian_point* Point() { return new_cartesian_point(); }
inline direction* Direction() { return new_direction(); }

inline axis2_placement_3d* Axis3d() {
  axis2_placement_3d* a = new_axis2_placement_3d();
  a->location = Point();
  a->ref_direction = Direction();
  a->axis = Direction();
  return a;
}

inline vector* Vector() {
  vector* v = new_vector();
  v->orientation = Direction();
  return v;
}

inline line* Line() {
  line* l = new_line();
  l->first_point = Point();
  l->second_point = Point();
  l->line_vector = Vector();
  return l;
}

inline select_ref* LineSelect() { return SelectOf(Line()); }

inline circle* Circle() {
  circle* c = new_circle();
  c->position = SelectOf(Axis3d());
  return c;
}

// One pool array of count slots, each holding its own fresh point, none shared.
inline cartesian_point** Points(int count) {
  auto** points = PoolArray<cartesian_point*>(count);
  for (int i = 0; i < count; ++i) points[i] = Point();
  return points;
}

template <class Curve>
Curve* SplineCurve(int count) {
  // The control point count and the array are set together, so they agree.
  Curve* c = make_record<Curve>();
  c->control_point_count = count;
  c->control_points = Points(count);
  return c;
}

inline plane* Plane() {
  plane* p = new_plane();
  p->position = Axis3d();
  return p;
}

inline select_ref* PlaneSelect() { return SelectOf(Plane()); }

inline transformation_operator_3d* Operator3d() {
  transformation_operator_3d* op = new_transformation_operator_3d();
  op->axis1 = Direction();
  op->axis2 = Direction();
  op->axis3 = Direction();
  op->local_origin = Point();
  return op;
}

inline item_transform* ItemTransform3d() {
  item_transform* t = new_item_transform();
  t->kind = item_transform::kOperator3d;
  t->transform_operator = Operator3d();
  t->axis1 = Direction();
  t->axis2 = Direction();
  t->local_origin = Point();
  return t;
}

inline definitional_representation* Definitional() {
  definitional_representation* d = new_definitional_representation();
  d->item_count = 2;
  d->items = PoolArray<select_ref*>(2);
  d->items[0] = LineSelect();
  d->items[1] = SelectOf(Point());
  d->context = new_representation_context();
  d->context->context_identifier = PoolText("Pcurve 2D");
  d->context->context_type = PoolText("surface restreinte");
  d->context->dimension = 2;
  return d;
}

inline composite_curve_segment* Segment(select_ref* curve) {
  composite_curve_segment* s = new_composite_curve_segment();
  s->parent_curve = curve;
  return s;
}

template <class Composite>
void FillSegments(Composite* c, int count) {
  c->segment_count = count;
  c->segments = PoolArray<composite_curve_segment*>(count);
  // Each segment gets its own line select as parent curve.
  for (int i = 0; i < count; ++i) c->segments[i] = Segment(LineSelect());
}

template <class T>
T*** Grid(int rows, int columns, T* (*make)()) {
  auto*** grid = PoolArray<T**>(rows);
  for (int i = 0; i < rows; ++i) {
    grid[i] = PoolArray<T*>(columns);
    for (int j = 0; j < columns; ++j) grid[i][j] = make();
  }
  return grid;
}

inline double** ValueGrid(int rows, int columns) {
  auto** grid = PoolArray<double*>(rows);
  // Same row layout holding doubles; no value is set here.
  for (int i = 0; i < rows; ++i) grid[i] = PoolArray<double>(columns);
  return grid;
}

template <class Surface>
Surface* SplineSurface(int u, int v) {
  Surface* s = make_record<Surface>();
  s->u_count = u;
  s->v_count = v;
  s->control_points = Grid(u, v, &Point);
  return s;
}

// A bare record of any code or private tag; 120 and 237 a nested select.
// The selects that report a kind 0 (869, 312, 323, 336) come holding a bare
// record of a kind they accept. Null for a code without a record.
template <class S, class T>
S* WithKind(S* select, T* record) {
  // The kind is taken from the record's type, so the select names the kind of the record it holds.
  select->kind = T::kCode;
  select->record = record;
  return select;
}

inline void* BareRecord(entity_code code) {
  using Maker = void* (*)();
  // The code-to-constructor table is built once, on the first call, with plain new; it lies
  // outside the pool and is not touched by st_free_all.
  static const auto* makers = [] {
    auto* m = new std::unordered_map<entity_code, Maker>;
// For each record type in the four lists, registers a maker keyed by its kCode that returns a
// fresh bare record.
#define OV_MAKER(name) (*m)[name::kCode] = [] { return static_cast<void*>(new_##name()); };
    OV_CURVE_RECORDS(OV_MAKER)
    OV_SURFACE_RECORDS(OV_MAKER)
    OV_DRAUGHTING_RECORDS(OV_MAKER)
    OV_TOPOLOGY_RECORDS(OV_MAKER)
#undef OV_MAKER
    return m;
  }();
  // These codes are checked before the table, so they return a select holding a record instead of
  // any table entry.
  if (code == 120) return LineSelect();
  if (code == 237) return PlaneSelect();
  if (code == 869) return WithKind(new_drawing_replica(), new_composite_text());
  if (code == 312) return WithKind(new_edge_select(), new_edge_curve());
  if (code == 323) return WithKind(new_loop_select(), new_vertex_loop());
  if (code == 336) return WithKind(new_face_select(), new_face_surface());
  const auto found = makers->find(code);
  // A code the table lacks gives null.
  return found == makers->end() ? nullptr : found->second();
}

}  // namespace ov::toolkit_test
