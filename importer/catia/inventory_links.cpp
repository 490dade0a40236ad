// The inventory's build over the loaded model and its parent and child links.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "catia/interrogation.h"
#include "catia/inventory.h"
#include "catia/model_load.h"
#include "catia/progress.h"
#include "inventory_state.h"
#include "toolkit/conf_record.h"

namespace ov::catia {
namespace {

constexpr int kSurface = 5, kFace = 6, kVolume = 7, kSkin = 13, kSkinRecord = 253, kSkinSubtype = 52;

// Asks for the detail number of an entity. detail starts at 0, which is what comes back if the
// call leaves it unset, and the call's error is not looked at.
int detail_byte(int number) {
  int detail = 0, error = 0;
  entity_detail_number(nullptr, &number, &detail, &error);
  return detail;
}

// The first face item of each entity number, made once for all the owners:
// a search of the items per owner would grow with the square of the model.
detail::FirstItems first_face_items() {
  // first_face_items is called only from build_inventory, after its null check, so the inventory
  // is assumed to exist.
  const inventory* inv = current_inventory();
  detail::FirstItems items;
  for (unsigned i = 0; i < inv->count; ++i)
    if (inv->items[i].type == kFace) items.Emplace(inv->items[i].entity_number, static_cast<int>(i));
  return items;
}

// The faces listed go under the owner, in item order; each listed face takes
// the first face item of its number, once.
void link_faces(int owner, const std::vector<int>& faces, const detail::FirstItems& face_items) {
  inventory* inv = current_inventory();
  std::vector<int> children;
  for (const int face : faces) {
    // Face number 0 is skipped without a lookup. A number with no face item gives -1 and adds no
    // child.
    const int found = face != 0 ? face_items.Find(face) : -1;
    if (found >= 0) children.push_back(found);
  }
  // Sorting and then dropping repeats keeps each child once, in item order. A face listed twice,
  // for example in two bodies of one solid, raises its use count by one for this owner, not two.
  std::ranges::sort(children);
  children.erase(std::unique(children.begin(), children.end()), children.end());
  for (const int child : children) ++inv->items[child].use_count;
  detail::append_children(owner, children);
}

// The faces of a solid, body after body.
std::vector<int> solid_faces(int solid) {
  std::vector<int> faces;
  for (const int body : detail::members_of(solid))
    for (const int face : detail::members_of(body)) faces.push_back(face);
  return faces;
}

// Reads a volume's inline words as face numbers. The total sizes a buffer one word longer, so a
// total of 0 or less still gives a one-word buffer. The buffer is then cut to the count the read
// reports: a total of 4 gives 5 words, cut to 4.
std::vector<int> volume_faces(int volume) {
  int total = 0, error = 0;
  inline_word_total(nullptr, &volume, &total, &error);
  std::vector<int> words(static_cast<std::size_t>(total > 0 ? total : 0) + 1);
  int count = 0;
  inline_words(nullptr, &volume, words.data(), &count, &error);
  words.resize(static_cast<std::size_t>(count));
  return words;
}

// Item indices of the owners to link. They are gathered while entities are entered and linked only
// after every face item exists, because first_face_items is built from the whole inventory.
struct Owners {
  std::vector<int> solids, volumes, skins;
};

// Enters each record of the detail walk, the first as kFirstDetailType and the rest as
// kDetailType. first turns false after the first call even when inventory_add made no item.
// detail_number is set only when the count grew, that is, on a new item.
void enter_detail_ring() {
  inventory* inv = current_inventory();
  bool first = true;
  detail::walk_all(
      [](int* current, int* next, int* end, int* error) { next_detail_record(nullptr, current, next, end, error); },
      [&](int number) {
        const unsigned before = inv->count;
        inventory_add(first ? kFirstDetailType : kDetailType, number);
        first = false;
        if (inv->count > before) inv->items[before].detail_number = detail_byte(number);
        return true;
      });
}

// Every live entity but surfaces; false when the user cancelled.
bool enter_entities(unsigned surfaces_end, Owners& owners) {
  inventory* inv = current_inventory();
  int done = 0;
  return detail::walk_all(
      [](int* current, int* next, int* end, int* error) { next_entity(nullptr, nullptr, current, next, end, error); },
      [&](int number) {
        int error = 0;
        const int index = find_entry(number);
        const int type = entry_at(index).type;
        if (type != kSurface) {
          // A record of type kSkinRecord with subtype kSkinSubtype is entered as kSkin. Any other
          // type is entered as it stands.
          const int entered = type == kSkinRecord && entry_at(index).subtype == kSkinSubtype ? kSkin : type;
          const unsigned before = inv->count;
          inventory_add(entered, number);
          if (inv->count > before) {
            const int item = static_cast<int>(before);
            // Volumes and skins are kept as owners only when blank_flag is 0. Items of type 16 or
            // 17 are kept either way.
            const bool shown = inv->items[item].blank_flag == 0;
            if (entered == 16 || entered == 17) owners.solids.push_back(item);
            if (entered == kVolume && shown) owners.volumes.push_back(item);
            if (entered == kSkin && shown) owners.skins.push_back(item);
          }
          // A face marks its support surface used by setting its use count to 1, not raising it.
          // This happens only when the surface is among the items entered before surfaces_end. A
          // failed query or an unknown surface marks nothing.
          if (type == kFace) {
            int surface = 0, surface_type = 0;
            face_support_surface(nullptr, &number, &surface, &surface_type, &error);
            const int found = error ? -1 : inventory_find(surface);
            if (found >= 0 && static_cast<unsigned>(found) < surfaces_end) inv->items[found].use_count = 1;
          }
        }
        // A nonzero progress answer means cancel: visit returns false, walk_all stops, and the
        // caller gets false.
        return progress_step(inv->capacity, ++done) == 0;
      });
}

}  // namespace

// Enters detail records, then surfaces, then every other live entity, and then links owners to
// faces. Returns 0 with no inventory, 1 when cancelled, and otherwise the last progress answer.
int build_inventory() {
  inventory* inv = current_inventory();
  if (!inv) return 0;
  detail::reserve_items(count_model_entities());
  progress_open("Inventory ");
  enter_detail_ring();
  detail::walk_all(
      [](int* current, int* next, int* end, int* error) {
        const int type = kSurface;
        next_entity_of_type(nullptr, &type, current, next, end, error);
      },
      [](int number) {
        inventory_add(kSurface, number);
        return true;
      });
  Owners owners;
  // inv->count here counts the detail records and surfaces entered so far. Only items below it can
  // be marked as a face's support surface.
  if (!enter_entities(inv->count, owners)) return 1;
  const conf_record* c = current_conf();
  const auto face_items = first_face_items();
  for (const int solid : owners.solids) link_faces(solid, solid_faces(inv->items[solid].entity_number), face_items);
  // With no configuration record, both volumes and skins are linked. A catia_volume or catia_skin
  // of 1 leaves those owners without face children.
  if (!c || c->catia_volume != 1)
    for (const int volume : owners.volumes)
      link_faces(volume, volume_faces(inv->items[volume].entity_number), face_items);
  if (!c || c->catia_skin != 1)
    for (const int skin : owners.skins)
      link_faces(skin, detail::members_of(inv->items[skin].entity_number), face_items);
  return progress_step(1, 1);
}

// Children are gathered per detail number first, so every child list is
// sized from its actual members.
void link_ditto_details() {
  inventory* inv = current_inventory();
  if (!inv) return;
  int first = -1;
  std::vector<int> records;
  std::unordered_map<int, std::vector<int>> by_detail;  // detail byte -> other items
  for (unsigned i = 0; i < inv->count; ++i) {
    const inventory_item& item = inv->items[i];
    if (item.type == kFirstDetailType) {
      if (first < 0) first = static_cast<int>(i);
    } else if (item.type == kDetailType) {
      records.push_back(static_cast<int>(i));
    } else {
      // Each other item costs one detail-number query here. Items whose byte matches no record
      // gain no owner from this pass.
      by_detail[detail_byte(item.entity_number)].push_back(static_cast<int>(i));
    }
  }
  auto adopt = [inv](int owner, const std::vector<int>& children) {
    for (const int child : children) ++inv->items[child].use_count;
    detail::append_children(owner, children);
  };
  if (first >= 0) {
    adopt(first, records);
    const auto found = by_detail.find(inv->items[first].detail_number);
    if (found != by_detail.end()) adopt(first, found->second);
  }
  for (const int record : records) {
    const auto found = by_detail.find(inv->items[record].detail_number);
    if (found != by_detail.end()) adopt(record, found->second);
  }
}

}  // namespace ov::catia
