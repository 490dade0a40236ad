// SPACE DITTOs as mapped items of a representation map of their detail.
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>
#include <vector>

#include "catia/conversion.h"
#include "catia/interrogation.h"
#include "catia/inventory.h"
#include "catia/model_load.h"
#include "conversion_support.h"
#include "toolkit/conf_record.h"
#include "toolkit/entity_release.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// The details being converted: a DITTO of a detail that is itself on its
// way (a detail that shows itself) is not followed again.
std::vector<int>& owners_in_progress() {
  // A function-local static shared by every conversion, used as a stack: the innermost detail
  // being converted is at the back.
  static std::vector<int> owners;
  return owners;
}

// Holds an owner on the list while its detail is converted.
class owner_guard {
 public:
  // One push in the constructor matches one pop in the destructor, and copying is deleted, so
  // nested guards unwind in reverse order and the back is always this guard's owner.
  explicit owner_guard(int owner) { owners_in_progress().push_back(owner); }
  ~owner_guard() { owners_in_progress().pop_back(); }
  owner_guard(const owner_guard&) = delete;
  owner_guard& operator=(const owner_guard&) = delete;
};

// Returns the type that curve_kind reports, or -1 when the lookup fails, which falls into the
// default cases of both switches below.
int entity_type(int number) {
  int type = 0, kind = 0, error = 0;
  curve_kind(nullptr, &number, &type, &kind, &error);
  return error ? -1 : type;
}

// When no configuration is current, a value-initialized record stands in. It is static so the
// returned reference outlives the call.
const conf_record& conf() {
  static const conf_record none{};
  const conf_record* c = current_conf();
  return c ? *c : none;
}

// Reads three consecutive doubles, so `m`, `m + 3` and `m + 6` give the three axes of a DITTO
// matrix.
direction* axis(const double* v) { return detail::new_direction(v[0], v[1], v[2]); }

// Converts the face into a new curve-bounded surface, sets its blank flag to 0, and wraps it in a
// select tagged with that surface's code.
select_ref* new_face_select(int face) {
  auto* f = new_curve_bounded_surface();
  convert_catia_face(face, f, 1);
  f->head.blank = 0;
  select_ref* select = new_select_ref();
  select->code = curve_bounded_surface::kCode;
  select->target = f;
  return select;
}

// A nested map of the solid's faces.
select_ref* new_solid_select(int solid, int faces) {
  // The face count is clamped to `faces`, the count ditto_child_count reported. The list from
  // convert_catia_solid is freed once the selects are built.
  int* list = nullptr;
  entity_header head;
  const int count = std::min(convert_catia_solid(solid, &list, &head, 1), faces);
  auto* nested = new_representation_map();
  copy_entity_header(&nested->head, &head);
  nested->kind = representation_map::kCode;
  nested->items = detail::pool_array<select_ref*>(detail::count_of(count));
  for (int i = 0; i < count; ++i) nested->items[nested->item_count++] = new_face_select(list[i]);
  st_free(list);
  select_ref* select = new_select_ref();
  select->code = representation_map::kCode;
  select->target = nested;
  return select;
}

bool is_structural(const catia_dir_entry& entry) {
  // Records of type 0 with subtype 0 or 128 bound one ring within the joined ring.
  return entry.type == 0 && (entry.subtype == 0 || entry.subtype == 128);
}

// The entities of the owner's own ring: from the owner along next links up to
// the next structural record (or back to the owner, or a broken link). The
// joined ring of the loaded model runs on through every other structural
// record's ring; those entities are not the detail's.
std::unordered_set<int> own_ring(int owner) {
  // The owner itself is never inserted. A missing owner gives an empty set. The step bound stops a
  // ring that never returns to the owner or reaches a structural record after entry_count() links.
  std::unordered_set<int> members;
  int at = find_entry(owner);
  for (int step = 0; at >= 0 && step < entry_count(); ++step) {
    at = find_entry(entry_at(at).next);
    if (at < 0 || entry_at(at).number == owner || is_structural(entry_at(at))) break;
    members.insert(entry_at(at).number);
  }
  return members;
}

}  // namespace

// Returns how many map items the entity gives: 0 to skip it, 1 for a single item, or a solid's
// face count. A hidden entity is skipped only when visibility is -1. A solid is skipped only when
// `faces` is exactly 1, while a face is skipped for any nonzero value.
int ditto_child_count(int number) {
  const conf_record& c = conf();
  int show = 0, second = 0, colour = 0, zero = 0, thickness = 0, line_type = 0, error = 0;
  graphic_attributes(nullptr, &number, &show, &second, &colour, &zero, &thickness, &line_type, &error);
  if (!show && c.visibility == -1) return 0;
  switch (entity_type(number)) {
    case 1: case 2: case 3: case 12: return c.filaire ? 0 : 1;
    case 28: return 1;
    case 5: return c.surfaces ? 0 : 1;
    case 6: return c.faces ? 0 : 1;
    case 17: {
      if (c.faces == 1) return 0;
      const int count = static_cast<int>(detail::solid_faces(number, nullptr).size());
      if (count == 0)
        write_reader_log_line(
            vx_format("WARNING : No face found in solid number %ld ( MOK-UP Solid )", static_cast<long>(number)).c_str());
      return count;
    }
    default: return 0;
  }
}

void convert_ditto_child(int number, select_ref* target) {
  // A code of -1 tells convert_ditto_detail that nothing was produced. Every failing or unhandled
  // case returns with it still set.
  target->code = -1;
  const int type = entity_type(number);
  if (type >= 1 && type <= 3 && conf().filaire) return;
  switch (type) {
    case 1: {
      auto* p = new_cartesian_point();
      convert_catia_point(number, p, 1);
      target->code = cartesian_point::kCode;
      target->target = p;
      break;
    }
    case 2: {
      line* l = new_line();
      if (convert_catia_line(number, l, 1) == 0) {
        libere_line(l);
        return;
      }
      target->code = line::kCode;
      target->target = l;
      break;
    }
    case 3: {
      select_ref* curve = new_select_ref();
      if (convert_catia_curve(number, curve, 1) == 0) {
        libere_curve_entity(curve);
        return;
      }
      target->code = 120;
      target->target = curve;
      break;
    }
    case 5: {
      select_ref* analytic = new_select_ref();
      // Only a result of 0 from convert_catia_revolution_surface keeps the analytic form.
      // Otherwise that select is freed and the surface is converted as a patch grid.
      if (conf().read_analytique_surf == 1 && convert_catia_revolution_surface(number, analytic, 1) == 0) {
        target->code = 237;
        target->target = analytic;
        break;
      }
      libere_surface_entity(analytic);
      auto* grid = new_patch_grid_surface();
      convert_catia_surface(number, grid, 1);
      target->code = patch_grid_surface::kCode;
      target->target = grid;
      break;
    }
    case 6: {
      auto* f = new_curve_bounded_surface();
      convert_catia_face(number, f, 1);
      target->code = curve_bounded_surface::kCode;
      target->target = f;
      break;
    }
    case 12: {
      auto* e = new_composite_curve();
      convert_catia_edge(number, e, 1);
      target->code = composite_curve::kCode;
      target->target = e;
      break;
    }
    case 28: {
      auto* m = new_mapped_item();
      // Here a nonzero result is failure. This recurses through convert_catia_ditto, whose
      // in-progress list stops a detail from containing itself.
      if (convert_catia_ditto(number, m, 1) != 0) {
        libere_mapped_item(m);
        return;
      }
      target->code = mapped_item::kCode;
      target->target = m;
      break;
    }
    default: break;
  }
}

// The detail is the owner's own ring, not the joined ring behind it (see
// walker_assembly.cpp).
void convert_ditto_detail(int owner, representation_map* map) {
  map->head.source_number = owner;
  map->kind = representation_map::kCode;
  inventory* inv = current_inventory();
  // The own ring bounds the walk below: leaving it ends the detail, so entities of later rings in
  // the joined ring are never included.
  const std::unordered_set<int> members = own_ring(owner);
  // The detail's entities in ring order, with the items each gives.
  std::vector<std::pair<int, int>> children;
  int current = 0;
  // Starting from current 0, next_entity steps through the owner's entities. The guard caps the
  // walk at entry_count() steps.
  for (int guard = 0; guard < entry_count(); ++guard) {
    int next = 0, end = 0, error = 0;
    next_entity(nullptr, &owner, &current, &next, &end, &error);
    if (error || end || next == 0 || !members.contains(next)) break;
    current = next;
    const int n = ditto_child_count(next);
    if (n > 0) children.emplace_back(next, n);
  }
  // A solid's faces sit in the detail's ring beside it; mapped once inside
  // the solid, they would reach every instance a second time on their own.
  std::unordered_set<int> solid_faces;
  // Only children with more than one item are solids here. Their face numbers are gathered so a
  // face that is also a separate child is dropped below.
  for (const auto& [number, n] : children) {
    if (n <= 1) continue;
    int* list = nullptr;
    entity_header head;
    const int count = convert_catia_solid(number, &list, &head, 1);
    for (int i = 0; i < count; ++i) solid_faces.insert(list[i]);
    st_free(list);
  }
  std::vector<select_ref*> items;
  for (const auto& [number, n] : children) {
    if (n == 1 && solid_faces.contains(number)) continue;
    select_ref* select = nullptr;
    if (n == 1) {
      select = new_select_ref();
      convert_ditto_child(number, select);
    } else {
      select = new_solid_select(number, n);
    }
    // Failed or skipped children are freed and counted in the inventory, when there is one,
    // instead of leaving an empty item in the map.
    if (select->code == -1) {
      select->code = 0;
      libere_curve_entity(select);
      if (inv) ++inv->counters[1][0];
      continue;
    }
    items.push_back(select);
  }
  map->item_count = static_cast<int>(items.size());
  // The map holds exactly the items that converted, possibly none.
  map->items = detail::pool_array<select_ref*>(items.size());
  std::copy(items.begin(), items.end(), map->items);
}

// Returns 0 on success, the error from ditto_definition, or -5001 when the owner is already being
// converted. In all failing cases, nothing is allocated into `target` beyond its header.
int convert_catia_ditto(int source, mapped_item* target, int flag) {
  const int number = source_entity(source, flag);
  fill_header_from_catia(number, &target->head);
  double m[12] = {};
  char name[kDittoNameMax + 1] = {};
  int owner = 0, error = 0;
  ditto_definition(nullptr, &number, m, name, &owner, &error);
  if (error) return error;
  auto& in_progress = owners_in_progress();
  if (std::find(in_progress.begin(), in_progress.end(), owner) != in_progress.end()) {
    detail::report_bad_data(number);
    return -5001;
  }
  auto* op = new_transformation_operator_3d();
  // The twelve matrix values are three axes of three doubles each, followed by the origin at
  // m[9..11]. Scale is fixed at 1.
  op->axis1 = axis(m);
  op->axis2 = axis(m + 3);
  op->axis3 = axis(m + 6);
  op->local_origin = detail::new_point(m[9], m[10], m[11]);
  op->scale = 1.0;
  target->mapping_target = new_item_transform();
  target->mapping_target->kind = item_transform::kOperator3d;
  target->mapping_target->transform_operator = op;
  target->extra = 1;
  target->mapping_source = new_representation_map();
  {
    // The guard's scope ends before the label copy, so the owner is off the list once its detail
    // is built.
    const owner_guard guard(owner);
    convert_ditto_detail(owner, target->mapping_source);
  }
  std::strncpy(target->mapping_source->head.label, name, sizeof target->mapping_source->head.label - 1);
  return 0;
}

}  // namespace ov::catia
