// The dispatchers: each family is its accepted codes and its message; the
// release of a code's target comes from one table built from the record
// types, so a code is always released as the record that carries it. Private
// tags (1000 and up) share the table: select records name them as kinds.
#include <algorithm>
#include <initializer_list>
#include <unordered_map>

#include "release_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

using namespace release_detail;

// A code whose target is itself a curve select: release_entity sends it back through
// libere_curve_entity instead of the table.
constexpr entity_code kNestedCurve = 120;
// Likewise for a surface select, sent through libere_surface_entity.
constexpr entity_code kNestedSurface = 237;
// Item markers: -2 an item left out, -1 an item that came to nothing.
constexpr entity_code kDroppedItem = -2;
// The families that list these markers as silent free the select's block without touching its
// target or writing a message.
constexpr entity_code kEmptyItem = -1;

using Releaser = void* (*)(void*);

// Built once, on first use, as a function-local static. It maps each record type's kCode to a
// release that casts the target to that type. If two records shared a code, emplace would keep the
// first.
const std::unordered_map<entity_code, Releaser>& code_releases() {
  static const std::unordered_map<entity_code, Releaser> table = [] {
    std::unordered_map<entity_code, Releaser> releases;
// For each record name, pairs name::kCode with erased_release<name, &libere_name>.
#define OV_CODE_RELEASE(name) releases.emplace(name::kCode, &erased_release<name, &libere_##name>);
    OV_CURVE_RECORDS(OV_CODE_RELEASE)
    OV_SURFACE_RECORDS(OV_CODE_RELEASE)
    OV_DRAUGHTING_RECORDS(OV_CODE_RELEASE)
    OV_TOPOLOGY_RECORDS(OV_CODE_RELEASE)
#undef OV_CODE_RELEASE
    return releases;
  }();
  return table;
}

// A family's message is a printf format given the code as its one %d. The accepted ranges are
// inclusive at both ends.
struct Family {
  const char* message;
  std::initializer_list<CodeRange> accepted;
  std::initializer_list<entity_code> silent = {};  // freed like code 0
  // When set, a negative use_count counts as no other owner, so the select is released instead of
  // being counted down further.
  bool negative_count_is_zero = false;
};

bool accepts(const Family& family, entity_code code) { return in_ranges(family.accepted, code); }

// Code 0 is silent for every family: the block is freed, the target is left alone and no message
// is written.
bool is_silent(const Family& family, entity_code code) {
  return code == 0 || std::find(family.silent.begin(), family.silent.end(), code) != family.silent.end();
}

// Keeps the select while other owners hold it.
bool drops_owner(select_ref* select, const Family& family) {
  // A reference, so the count goes down in the select itself. For example, a count of 2 becomes 1
  // and the select is kept.
  int& count = select->head.use_count;
  if (count == 0 || (family.negative_count_is_zero && count < 0)) return false;
  --count;
  return true;
}

// Null gives null. A shared select comes back unchanged, with one owner fewer. Otherwise the
// accepted target is released, or an unaccepted code is reported, and the select's block is freed.
// Returning nullptr lets callers assign the result straight back to their slot.
select_ref* dispatch(select_ref* select, const Family& family) {
  if (select == nullptr) return nullptr;
  if (drops_owner(select, family)) return select;
  const entity_code code = select->code;
  if (!is_silent(family, code)) {
    // The family narrows what release_entity would take. For example, libere_point given code 120
    // only writes its message, although 120 is releasable.
    if (accepts(family, code))
      select->target = release_entity(code, select->target);
    else
      vx_fprintf(message_stream(), family.message, code);
  }
  // Reached on every path that does not keep the select, whatever happened to the target.
  free_entity_block(select, select_ref::kCode);
  return nullptr;
}

// --- families -----------------------------------------------------------------

const Family kVectorOrDirection{"ERREUR liberation non prevue pour  %d dans [ vector_or_direction ]\n", {{1, 2}}};
const Family kPoint{"ERREUR liberation non prevue pour  %d dans [ point ]\n", {{30, 35}}};
const Family kAxis2Placement{"ERREUR liberation non prevue pour  %d  dans [axis2_placement] \n", {{12, 13}}};
// 237 is accepted as well, so a select here may hold a nested surface select, which is released
// through libere_surface_entity.
const Family kPcurveOrSurface{"ERREUR liberation non prevue pour  %d dans [pcurve or surface ]\n",
                              {{140, 140}, {kNestedSurface, kNestedSurface}}};
const Family kCurveOnSurface{"ERREUR liberation non prevue pour  %d dans [curve on surface]\n",
                             {{140, 140}, {161, 161}, {190, 190}}};

// Brace-enclosed ranges spliced into several families' lists, undefined once the families are
// built.
#define OV_CURVE_CODES \
  {100, 101}, {111, 114}, {121, 127}, {130, 130}, {140, 140}, {150, 151}, {160, 163}, {170, 171}, {180, 181}, {190, 192}
#define OV_SURFACE_CODES {201, 205}, {210, 213}, {220, 223}, {230, 236}, {240, 240}

const Family kCurveEntity{"ERREUR liberation non prevue pour  %d dans [curve entity]\n", {OV_CURVE_CODES}};
// The same codes as kCurveEntity, but used only by libere_curve_entity_shallow, with its own
// message.
const Family kCurveEntityShallow{"ERREUR liberation non prevue pour  %d dans [libere curve entity]\n",
                                 {OV_CURVE_CODES}};
const Family kSurfaceEntity{"ERREUR liberation non prevue pour  %d dans [surface entity]\n",
                            {OV_SURFACE_CODES, {245, 245}, {250, 251}},
                            {kDroppedItem}};
const Family kBoundedSurfaceEntity{"ERREUR liberation non prevue pour  %d dans [bounded surface entity] \n",
                                   {{220, 223}, {230, 235}}};
const Family kGeometricSetSelect{
    "ERREUR liberation non prevue pour  %d dans [geometric set select entity]\n",
    {{30, 35}, OV_CURVE_CODES, {kNestedCurve, kNestedCurve}, OV_SURFACE_CODES, {kNestedSurface, kNestedSurface},
     {245, 245}, {250, 250}, {260, 262}, {800, 800}, {813, 813}, {816, 816}, {846, 846}, {852, 857}, {864, 864},
     {866, 866}, {869, 870}, {888, 888}, {890, 893}},
    {kDroppedItem, kEmptyItem}};
// The only family given negative_count_is_zero, and the only one built with an explicitly empty
// silent list.
const Family kRepresentationItem{
    "ERREUR liberation non prevue pour  %d dans [representation item entity]\n",
    {{1, 2}, {10, 13}, {30, 35}, OV_CURVE_CODES, {kNestedCurve, kNestedCurve}, OV_SURFACE_CODES, {250, 250},
     {726, 726}, {344, 344}, {392, 392}, {811, 811}, {821, 821}, {847, 847}, {864, 864}, {866, 866}},
    {},
    true};

#undef OV_CURVE_CODES
#undef OV_SURFACE_CODES

}  // namespace

// The nested codes are tested before the table is searched, so they always go to the select
// releases. A code in neither gives the target back unchanged. For example, a code absent from the
// table returns its target as given.
void* release_entity(entity_code code, void* target) {
  if (code == kNestedCurve) return libere_curve_entity(static_cast<select_ref*>(target));
  if (code == kNestedSurface) return libere_surface_entity(static_cast<select_ref*>(target));
  const auto& releases = code_releases();
  const auto found = releases.find(code);
  return found == releases.end() ? target : found->second(target);
}

// True for exactly the codes release_entity handles itself: the two nested codes and every code in
// the table.
bool is_releasable_code(entity_code code) {
  return code == kNestedCurve || code == kNestedSurface || code_releases().count(code) != 0;
}

select_ref* libere_vector_or_direction(select_ref* s) { return dispatch(s, kVectorOrDirection); }
select_ref* libere_point(select_ref* s) { return dispatch(s, kPoint); }
select_ref* libere_axis2_placement(select_ref* s) { return dispatch(s, kAxis2Placement); }
select_ref* libere_pcurve_or_surface(select_ref* s) { return dispatch(s, kPcurveOrSurface); }
select_ref* libere_curve_on_surface(select_ref* s) { return dispatch(s, kCurveOnSurface); }
select_ref* libere_curve_entity(select_ref* s) { return dispatch(s, kCurveEntity); }
// release_entity also reaches this for code 237, so nested surface selects recurse through the
// same dispatch.
select_ref* libere_surface_entity(select_ref* s) { return dispatch(s, kSurfaceEntity); }
select_ref* libere_bounded_surface_entity(select_ref* s) { return dispatch(s, kBoundedSurfaceEntity); }
select_ref* libere_geometric_set_select(select_ref* s) { return dispatch(s, kGeometricSetSelect); }
select_ref* libere_representation_item(select_ref* s) { return dispatch(s, kRepresentationItem); }

// Unlike dispatch, an accepted target is only handed to free_entity_block under the select's code,
// without going through the code table or its libere_ release.
select_ref* libere_curve_entity_shallow(select_ref* s) {
  if (s == nullptr) return nullptr;
  if (drops_owner(s, kCurveEntityShallow)) return s;
  if (!is_silent(kCurveEntityShallow, s->code)) {
    if (accepts(kCurveEntityShallow, s->code))
      free_entity_block(s->target, s->code);
    else
      vx_fprintf(message_stream(), kCurveEntityShallow.message, s->code);
  }
  free_entity_block(s, select_ref::kCode);
  return nullptr;
}

}  // namespace ov
