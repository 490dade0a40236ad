#pragma once
// The common head of every neutral record, the polymorphic reference, and the
// operations on heads.
//
// Records live in the toolkit pool, start with an entity_header and carry no
// code of their own: the select_ref that points to a record (or the kind
// field of a record that chooses a subtype) says what it is. use_count counts
// the owners beyond the first; the releases drop one owner per call.
#include <cstddef>
#include <new>

namespace ov {

// The type code of a neutral record (the values of the record tables).
using entity_code = int;

struct entity_header {
  int aux1 = 0;
  int aux2 = 0;  // passed on from a parent record to its children by the walker
  int aux3 = 0;
  int line_font = 1;
  int colour = 0;
  int layer = 0;
  int line_weight = 0;  // thousandths
  int blank = 0;        // 1 = hidden
  int aux4 = 0;
  int aux5 = 0;
  int aux6 = 0;
  char label[52] = {};
  int use_count = 0;
  int source_number = -1;  // CATIA entity number, -1 = none
};

// Code 0 is the empty reference; codes 120 and 237 point to another select.
struct select_ref {
  static constexpr int kCode = 1000;  // block tag, not an entity code
  entity_code code = 0;
  entity_header head;
  void* target = nullptr;
};

// The header defaults: line font 1, source number -1, everything else 0 and
// an empty label.
void init_entity_header(entity_header* header);
// Every field but use_count, which belongs to the destination's owners.
void copy_entity_header(entity_header* destination, const entity_header* source);
void copy_colour_layer(entity_header* destination, const entity_header* source);
// Colour, layer, label and line weight, only when the destination has no label.
void inherit_attributes(entity_header* destination, const entity_header* source);
// The first int after the header: the kind of a record that has one.
int record_kind(const void* record);

// What a constructor raises when the pool refuses its block, after the
// toolkit's memory error report (fatal_report class 1).
class toolkit_memory_error : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "toolkit pool exhausted"; }
};

// A zeroed pool block for a record of the given tag (its entity code, or a
// private tag for records without one). Raises toolkit_memory_error instead
// of answering null. Debug builds remember the tag of the block.
void* entity_block(std::size_t size, int tag);
// Returns a record's block to the pool; debug builds first assert that the
// block was made for this tag, so a record released as the wrong kind stops
// at the release instead of corrupting the graph.
void free_entity_block(void* block, int tag);
// Debug builds: asserts that block was made for tag (null passes).
void check_entity_tag(const void* block, int tag);
// Returns a record block of any tag to the pool (debug builds assert that it
// was made as a record).
void free_any_entity_block(void* block);

// A value-initialised record of type T (its defaults) in a fresh block.
template <class T>
T* make_record() {
  return ::new (entity_block(sizeof(T), T::kCode)) T{};
}

select_ref* new_select_ref();
// The same as new_select_ref: every record is value-initialised, so the head
// of a bare select holds the header defaults, never stale pool bytes.
select_ref* new_select_ref_bare();

}  // namespace ov
