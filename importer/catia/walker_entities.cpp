// One neutral entity by its select code, with the attributes the select
// passes to its record.
#include "catia/model_walker.h"
#include "toolkit/entity_release.h"
#include "toolkit/entity_transforms.h"
#include "toolkit/int_stack.h"
#include "toolkit/nurbs_conversion.h"
#include "walker_state.h"

namespace ov::catia {
namespace {

// What a select passes to its record.
enum Pass : unsigned {
  kFirst = 1,      // aux1, unless the record's is negative
  kPair = 2,       // aux2 and aux4
  kXalde = 4,      // colour and layer, with XALDE set
  kAux2 = 8,       // aux2 alone
  kAux4 = 16,      // aux4 alone
};

// Bits combine freely. Colour and layer are copied first and aux1 last, and kXalde has no effect
// unless xalde is set. A null record is ignored.
void pass(entity_header* record, const entity_header& select, unsigned what) {
  if (record == nullptr) return;
  if ((what & kXalde) && detail::walker_conf().xalde) copy_colour_layer(record, &select);
  if (what & (kPair | kAux2)) record->aux2 = select.aux2;
  if (what & (kPair | kAux4)) record->aux4 = select.aux4;
  if ((what & kFirst) && record->aux1 >= 0) record->aux1 = select.aux1;
}

// Whether the switch of a draughting kind sends it to its transform.
bool draughting_switch(int code) {
  // Each draughting code answers to one of four settings, and any other code returns false.
  const conf_record& c = detail::walker_conf();
  switch (code) {
    case 813: case 856: case 857: case 870: return c.mat_rad != 0;
    case 816: case 854: case 866: return c.mat_diam != 0;
    case 852: case 853: return c.mat_ang != 0;
    case 855: return c.mat_lin != 0;
    default: return false;
  }
}

// A polyline rebuilt as a degree 1 curve (code 121) when POLYLINE_TO_UNIFORM
// asks for it and the polyline is 3D; else drawn as it is.
int write_polyline_entity(polyline* entity, const entity_header& select, CModelWriter* writer) {
  // Needs the setting, at least one point and a 3D first point; the dimensions of the other points
  // are not checked.
  const bool rebuild = detail::walker_conf().polyline_to_uniform && entity->point_count > 0 &&
                       entity->points != nullptr && entity->points[0] != nullptr && entity->points[0]->dimension == 3;
  if (!rebuild) return write_polyline(entity, writer);
  quasi_uniform_curve* curve = new_quasi_uniform_curve();
  int result = 0;
  // Only a 0 return counts as success. Any other value skips the write and returns 0.
  if (polyline_to_bspline(entity, curve) == 0) {
    pass(&curve->head, select, kPair);
    select_ref rebuilt;
    rebuilt.code = quasi_uniform_curve::kCode;
    rebuilt.target = curve;
    result = write_curve(&rebuilt, nullptr, nullptr, writer);
  }
  // The rebuilt curve is released whether or not the conversion or the write succeeded.
  libere_quasi_uniform_curve(curve);
  return result;
}

int write_surface_entity(select_ref* entity, CModelWriter* writer) {
  // The result of write_surface_select is ignored, so this always returns 0.
  pass(detail::record_header(entity), entity->head, kPair | kFirst);
  write_surface_select(entity, nullptr, writer);
  writer->set_open_part_flag(0);
  return 0;
}

}  // namespace

int write_entity(select_ref* entity, transformation_operator_3d* transform, CModelWriter* writer) {
  // A null entity returns 0, and so does an entity with no record header, below.
  if (entity == nullptr) return 0;
  const int code = entity->code;
  entity_header* record = detail::record_header(entity);
  const entity_header& select = entity->head;
  if (record == nullptr) return 0;
  void* target = entity->target;
  switch (code) {
    case cartesian_point::kCode:
      pass(record, select, kPair | kFirst | kXalde);
      return write_point(static_cast<cartesian_point*>(target), writer);
    case point_replica::kCode: {
      pass(record, select, kPair | kFirst);
      select_ref* parent = static_cast<point_replica*>(target)->parent_point;
      // A replica whose parent is missing or is not a cartesian point takes its attributes but
      // draws nothing.
      if (parent == nullptr || parent->code != cartesian_point::kCode) return 0;
      return write_point(static_cast<cartesian_point*>(parent->target), writer);
    }
    case line::kCode:
      pass(record, select, kXalde | kPair | kFirst);
      return write_line(static_cast<line*>(target), writer);
    case polyline::kCode:
      pass(record, select, kXalde | kPair | kFirst);
      return write_polyline_entity(static_cast<polyline*>(target), select, writer);
    case circle::kCode:
      pass(record, select, kXalde | kPair | kFirst);
      return write_circle(static_cast<circle*>(target), nullptr, nullptr, writer);
    case 112: case 113: case 114: case composite_curve::kCode:
      pass(record, select, kXalde | kPair | kFirst);
      return 0;
    case 120:
      pass(record, select, kXalde | kPair | kFirst);
      // For 120 the target is itself a select, and that select is written as the curve.
      return write_curve(static_cast<select_ref*>(target), nullptr, nullptr, writer);
    case 121: case 122: case 123: case 124: case 125: case 126: case 127: case 130: case 140: case 151:
      pass(record, select, kXalde | kPair | kFirst);
      return write_curve(entity, nullptr, nullptr, writer);
    case curve_replica::kCode:
      // Curve replicas take only aux2 from their select.
      pass(record, select, kAux2);
      return write_curve(entity, nullptr, nullptr, writer);
    case 170: case 181: case 190: case 191: case 192:
      pass(record, select, kXalde | kAux4 | kFirst);
      return 0;
    case 201: case 202: case 203: case 204: case 205: case 211: case 212: case 213:
      pass(record, select, kAux4 | kFirst);
      return 0;
    case 221: case 240:
      pass(record, select, kPair);
      return 0;
    case curve_bounded_surface::kCode: {
      pass(record, select, kPair);
      write_face(static_cast<curve_bounded_surface*>(target), writer);
      writer->set_open_part_flag(0);
      // Returns the running face count after the increment, not 0; for example, the first face
      // returns 1.
      return ++detail::walker_state().face_count;
    }
    case 230: case 231: case 232: case 233: case 234: case 235: case 236:
      return write_surface_entity(entity, writer);
    case patch_grid_surface::kCode:
      pass(record, select, kPair);
      write_patch_grid_surface(static_cast<patch_grid_surface*>(target), writer);
      return 0;
    case surface_replica::kCode:
      pass(record, select, kPair);
      write_wrapped_surface(static_cast<surface_replica*>(target), writer);
      return 0;
    case geometric_set::kCode:
      pass(record, select, kPair | kFirst);
      return 0;
    case mapped_item::kCode:
      pass(record, select, kXalde | kPair | kFirst);
      return write_component(static_cast<mapped_item*>(target), writer);
    case representation_map::kCode:
      pass(record, select, kXalde | kPair | kFirst);
      return write_assembly(static_cast<representation_map*>(target), writer);
    case 813: case 816: case 852: case 853: case 854: case 855: case 856: case 857: case 866: case 870:
      pass(record, select, kXalde | kFirst);
      // With the switch on, aux1 is forced to 0, aux2 is copied and the entity goes to
      // transform_entity. With it off, the second pass adds aux2 and aux4.
      if (draughting_switch(code)) {
        record->aux1 = 0;
        record->aux2 = select.aux2;
        transform_entity(transform, entity);
      } else {
        pass(record, select, kPair);
      }
      return 0;
    case 846: case 869:
      // Both codes take aux2, aux4 and aux1, but only 846 also copies colour and layer.
      pass(record, select, (code == 846 ? kXalde : 0u) | kPair | kFirst);
      return 0;
    default:
      // Unknown codes push 0 onto the int stack and return stack_count() instead of 0.
      stack_push(0);
      return stack_count();
  }
}

}  // namespace ov::catia
