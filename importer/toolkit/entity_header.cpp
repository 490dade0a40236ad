/*
 * Manages the common header that starts each toolkit record, and the pool blocks that hold
 * records. Records come from the pool through entity_block, which reports a memory-class fatal
 * error and throws when the pool has no block. In debug builds each block's tag is recorded, so
 * that check_entity_tag and the free functions can assert that a block goes back as the kind it
 * was made as. The header helpers reset a header, copy it, or pass attributes on to a record that
 * has no label yet.
 */
#include "toolkit/entity_header.h"

#include <cassert>
#include <cstring>
#include <unordered_map>

#include "toolkit/fatal_report.h"
#include "toolkit/pool.h"

namespace ov {
namespace {

// Error class handed to fatal_report when the pool has no block; fatal_report turns class 1 into
// the memory message and code -1.
constexpr int kMemoryClass = 1;

#ifndef NDEBUG
// The tag of every live record block. Blocks that st_free_all dropped leave
// stale entries; they are cleared whenever the pool is found empty, so the
// table never outgrows one conversion.
std::unordered_map<const void*, int>& block_tags() {
  static std::unordered_map<const void*, int> tags;
  return tags;
}
#endif

}  // namespace

// Resets every field to the default member initialisers of entity_header.
void init_entity_header(entity_header* header) { *header = entity_header{}; }

void copy_entity_header(entity_header* destination, const entity_header* source) {
  // The destination keeps its own use_count, so a copy never takes over the source's count of
  // owners.
  const int use_count = destination->use_count;
  *destination = *source;
  destination->use_count = use_count;
}

void copy_colour_layer(entity_header* destination, const entity_header* source) {
  destination->colour = source->colour;
  destination->layer = source->layer;
}

void inherit_attributes(entity_header* destination, const entity_header* source) {
  // A record that already has a label keeps all its attributes; only an unlabelled one inherits
  // colour, layer, label and line weight.
  if (destination->label[0] != '\0') return;
  destination->colour = source->colour;
  destination->layer = source->layer;
  std::memcpy(destination->label, source->label, sizeof destination->label);
  // Forces a terminator even when the source's label fills the whole array.
  destination->label[sizeof destination->label - 1] = '\0';
  destination->line_weight = source->line_weight;
}

int record_kind(const void* record) {
  int kind = 0;
  // The record's kind is the int stored right after its header; memcpy reads it whatever the
  // alignment at that offset.
  std::memcpy(&kind, static_cast<const char*>(record) + sizeof(entity_header), sizeof kind);
  return kind;
}

void* entity_block(std::size_t size, int tag) {
#ifndef NDEBUG
  // With no live block, every entry in the table is stale, so clearing it here bounds its size.
  if (st_live_count() == 0) block_tags().clear();
#endif
  void* block = st_alloc(size);
  if (block == nullptr) {
    // The failure is reported before the throw, so the message is out even if the caller catches
    // the exception.
    fatal_report(kMemoryClass);
    throw toolkit_memory_error();
  }
#ifndef NDEBUG
  block_tags()[block] = tag;
#else
  (void)tag;
#endif
  return block;
}

void check_entity_tag([[maybe_unused]] const void* block, [[maybe_unused]] int tag) {
#ifndef NDEBUG
  // A null block passes, matching free_entity_block's handling of null.
  if (block == nullptr) return;
  const auto found = block_tags().find(block);
  assert(found != block_tags().end() && "block was not made as a record");
  assert(found->second == tag && "record released as another kind");
#endif
}

void free_entity_block(void* block, int tag) {
  if (block == nullptr) return;
  check_entity_tag(block, tag);
#ifndef NDEBUG
  block_tags().erase(block);
#endif
  st_free(block);
}

void free_any_entity_block(void* block) {
  if (block == nullptr) return;
#ifndef NDEBUG
  // erase answers 1 only for a tracked block, so any tag is accepted but untracked blocks assert.
  assert(block_tags().erase(block) == 1 && "block was not made as a record");
#endif
  st_free(block);
}

select_ref* new_select_ref() { return make_record<select_ref>(); }
select_ref* new_select_ref_bare() { return make_record<select_ref>(); }

}  // namespace ov
