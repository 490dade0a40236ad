// DITTO instances as assembly components and their details as nested
// assembly levels.
//
// What a detail holds: a DITTO names its detail by an owner record, a
// structural record with an entity ring of its own. Once the model is loaded
// every structural ring hangs in the one joined ring, so a walk of the joined
// ring from the owner would run on through every other structural record's
// entities and pull the whole model into each instance (the instance of a
// detail would repeat the model's own volumes and faces). The detail is taken
// as the owner's own ring instead: its walk stops at the next structural
// record (convert_ditto_detail). This is how the test-file writer lays out a
// model, each structural record heading the ring of its own entities.
//
// Cancel: the progress steps of the outermost detail answer the cancel flag;
// a cancel ends the detail at once, without closing calls, and the value goes
// up through write_component and write_entity to write_model, which stops too.
#include <string>

#include "catia/model_walker.h"
#include "catia/progress.h"
#include "toolkit/vx_format.h"
#include "walker_state.h"

namespace ov::catia {
namespace {

bool has_code(const representation_map& map, bool (*wanted)(int)) {
  for (int i = 0; i < map.item_count; ++i)
    if (map.items[i] != nullptr && wanted(map.items[i]->code)) return true;
  return false;
}

bool is_geometry(int code) {
  return code == curve_bounded_surface::kCode || (code >= 230 && code <= 236) || code == patch_grid_surface::kCode ||
         code == surface_replica::kCode;
}

bool is_instance(int code) { return code == mapped_item::kCode || code == representation_map::kCode; }

std::string detail_name(const representation_map& map, const CModelWriter& writer) {
  const char first = map.head.label[0];
  if (first != '\0' && first != ' ') return vx_format("%s_%s", detail::walker_base_name(), map.head.label);
  return vx_format("%s_%d", detail::walker_base_name(), writer.part_number());
}

// A step through the outermost detail: the dialog is kept answering (Abort
// is heard) and the cancel value answered, but the solids bar is the first
// pass's own, which counts the instance as one solid.
int step(const detail::DetailLevel& level, int total, int done) {
  return level.outermost() ? progress_step_command(total, done, kIdleProgressCommand) : 0;
}

int write_detail_geometry(representation_map& map, bool instances, const detail::DetailLevel& level,
                          CModelWriter* writer) {
  bool written = false;
  if (instances) writer->BeginComponent(-1, nullptr, &written);
  writer->BeginPart();
  writer->NewPartDocument();
  writer->BeginBody();
  std::string& part_name = detail::walker_state().part_name;
  part_name = detail::part_file_name(writer->part_number());
  for (int i = 0; i < map.item_count; ++i) {
    select_ref* item = map.items[i];
    if (item == nullptr || !is_geometry(item->code)) continue;
    if (const int cancel = step(level, map.item_count, i)) return cancel;
    write_entity(item, nullptr, writer);
    if (const int cancel = step(level, map.item_count, i + 1)) return cancel;
  }
  writer->EndBody();
  writer->SavePart(part_name.c_str(), true);
  if (instances) writer->EndComponent();
  return 0;
}

int write_detail_instances(representation_map& map, const detail::DetailLevel& level, CModelWriter* writer) {
  for (int i = 0; i < map.item_count; ++i) {
    select_ref* item = map.items[i];
    if (item == nullptr || !is_instance(item->code)) continue;
    if (const int cancel = step(level, map.item_count, i)) return cancel;
    if (item->code == representation_map::kCode) {
      bool written = false;
      writer->BeginComponent(-1, nullptr, &written);
      if (const int cancel = write_entity(item, nullptr, writer)) return cancel;
      writer->EndComponent();
    } else if (const int cancel = write_entity(item, nullptr, writer)) {
      return cancel;
    }
    if (const int cancel = step(level, map.item_count, i + 1)) return cancel;
  }
  return 0;
}

}  // namespace

int write_component(mapped_item* item, CModelWriter* writer) {
  if (item == nullptr) return 0;
  representation_map* map = item->mapping_source;
  const int detail_number = map != nullptr ? map->head.source_number : -1;
  transformation_operator_3d* placement = nullptr;
  if (item->mapping_target != nullptr && item->mapping_target->kind == item_transform::kOperator3d)
    placement = static_cast<transformation_operator_3d*>(item->mapping_target->transform_operator);
  bool written = false;
  writer->BeginComponent(detail_number, placement, &written);
  if (!written && map != nullptr)
    if (const int cancel = write_assembly(map, writer)) return cancel;
  writer->EndComponent();
  return 0;
}

int write_assembly(representation_map* map, CModelWriter* writer) {
  const detail::DetailLevel level;
  if (map == nullptr || writer->mode() != kWriterModePart) return 0;
  if (map->kind == geometric_set::kCode) {
    if (map->subtype != nullptr) static_cast<geometric_set*>(map->subtype)->head.aux2 = map->head.aux2;
    return 0;
  }
  if (map->kind == mapped_item::kCode) {
    auto* item = static_cast<mapped_item*>(map->subtype);
    if (item == nullptr) return 0;
    item->head.aux2 = map->head.aux2;
    const std::string name = detail_name(*map, *writer);
    writer->BeginAssembly(name.c_str(), name.c_str(), -1);
    if (const int cancel = write_component(item, writer)) return cancel;
    writer->EndAssembly(nullptr, 1);
    return 0;
  }
  if (map->items == nullptr) map->item_count = 0;
  const bool geometry = has_code(*map, is_geometry);
  const bool instances = has_code(*map, is_instance);
  if (instances) {
    const std::string name = detail_name(*map, *writer);
    writer->BeginAssembly(name.c_str(), name.c_str(), -1);
  }
  if (geometry)
    if (const int cancel = write_detail_geometry(*map, instances, level, writer)) return cancel;
  if (const int cancel = write_detail_instances(*map, level, writer)) return cancel;
  if (instances) writer->EndAssembly(nullptr, 1);
  return 0;
}

}  // namespace ov::catia
