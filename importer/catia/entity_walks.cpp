// Walks over the entity rings, member lists and edge segments.
//
// The walks keep no state: the caller passes the entity it is at. So that a
// caller's loop ends, a walk starts only from an entity whose ring comes back
// to it (on_closed_ring), and each call takes at most as many steps as the
// directory has entries.
#include <algorithm>

#include "catia/error_codes.h"
#include "catia/interrogation.h"
#include "catia/model_load.h"
#include "entity_data.h"

namespace ov::catia {
namespace {

// An entry counts as geometric when its type is 110 or below; liveness is a nonzero attribute slot
// 5.
bool IsGeometric(int index) { return entry_at(index).type <= 110; }
bool IsLive(int index) { return entry_at(index).attributes[12 - 7] != 0; }
// These are the three curve types edge_segment_curve accepts. boundary_3d_curve converts 246 as a
// line, 247 as a spline and 248 as a general curve.
bool IsCurve(int type) { return type >= 246 && type <= 248; }

// One step along next links; a link outside the directory leads to the chain
// start, as next_geometric_entity does.
int Step(int index) {
  const int next = find_entry(entry_at(index).next);
  return next >= 0 ? next : find_entry(chain_start());
}

// Reports the entry after `current`, on the ring through `start_number`, that is geometric, live
// and passes `qualifies`; a null or zero current starts at the start entry. Qualifying is tested
// before the return to start, so the start entry itself is reported last, and a later call with it
// as current gets end = 1. For a ring S→A→B→S where only A and S qualify, the calls give A, then
// S, then end.
template <class Qualifies>
void WalkEntityRing(int start_number, const int* current, int* next, int* end, int* error, Qualifies qualifies) {
  *error = 0;
  *next = 0;
  *end = 0;
  const int start = find_entry(start_number);
  const int from = current && *current ? find_entry(*current) : start;
  if (start < 0 || from < 0) {
    *error = kWalkBrokenLink;
    return;
  }
  if (!on_closed_ring(start)) {
    *error = kWalkRingNeverCloses;
    return;
  }
  if (current && *current == start_number) {
    *end = 1;
    return;
  }
  int at = from;
  // If the steps run out without meeting the start, the walk reports a ring that never closes.
  for (int step = 0; step <= entry_count(); ++step) {
    at = Step(at);
    // Step goes negative only when the chain start cannot be found; the loop then ends in the same
    // error.
    if (at < 0) break;
    if (IsGeometric(at) && IsLive(at) && qualifies(at)) {
      *next = entry_at(at).number;
      return;
    }
    if (at == start) {
      *end = 1;
      return;
    }
  }
  *error = kWalkRingNeverCloses;
}

// Steps along plain next links from `from` to the first entry that qualifies;
// ends at `stop`. A link outside the directory is an error.
template <class Qualifies>
void WalkPlainRing(int stop_number, int from_number, int* next, int* end, int* error, int broken, Qualifies qualifies) {
  *next = 0;
  *end = 0;
  const int stop = find_entry(stop_number);
  int at = find_entry(from_number);
  if (stop < 0 || at < 0) {
    *error = broken;
    return;
  }
  if (!on_closed_ring(stop)) {
    *error = kWalkRingNeverCloses;
    return;
  }
  for (int step = 0; step <= entry_count(); ++step) {
    // lookup_entity writes its own error here; a failed link then replaces it with `broken`, the
    // error each caller chooses.
    at = lookup_entity(entry_at(at).next, error);
    if (at < 0) {
      *error = broken;
      return;
    }
    // When `stop` qualifies, the walk still ends there with next = 0, so unlike WalkEntityRing the
    // stop entry is never reported.
    if (qualifies(at)) {
      *next = entry_at(at).number;
      *end = at == stop ? 1 : 0;
      if (*end) *next = 0;
      return;
    }
    if (at == stop) {
      *end = 1;
      return;
    }
  }
  *error = kWalkRingNeverCloses;
}

// The list of members of an owner and where the first member is; false with
// the error set.
bool MemberList(int owner, InlineWords* list, std::size_t* first, int* error) {
  const auto& entry = entry_at(owner);
  if (entry.inline_length == 0) {
    *error = -5003;
    return false;
  }
  *first = 0;
  // Types 6, 13 and 35 list their members from word 0; types 253 and 254 keep two leading words,
  // so their members start at word 2.
  switch (entry.type) {
    case 6:
    case 13:
    case 35:
      *list = inline_word_list(owner);
      return true;
    case 253:
    case 254:
      *list = inline_word_list(owner);
      *first = 2;
      return true;
    // A type 17 entry borrows its holder's list. The holder is the entry named by word 0 when the
    // owner's first two words are equal, else the ring record find_ring_record finds. Members then
    // start at the first word from index 2 that is 0 or names a type 254 entity: holder words [x,
    // y, p, q, s] with only s of type 254 give first = 4. Errors entity_type leaves while skipping
    // are cleared, since they do not fail the list.
    case 17: {
      const auto words = inline_word_list(owner);
      int holder = -1;
      if (words.size() >= 2 && words[0] == words[1]) {
        holder = find_entry(words[0]);
      } else {
        int ring_error = 0;
        holder = find_ring_record(entry.number, &ring_error);
      }
      if (holder < 0) {
        *error = -5004;
        return false;
      }
      *list = inline_word_list(holder);
      *first = 2;
      while (*first < list->size() && (*list)[*first] != 0 && entity_type((*list)[*first], error) != 254) ++*first;
      *error = 0;
      return true;
    }
    default:
      *error = -5005;
      return false;
  }
}

// True when `at` is the list's last word or is followed by a 0; for [5, 7, 0] both at = 1 and at =
// 2 end the list.
bool EndsList(const InlineWords& list, std::size_t at) { return at + 1 >= list.size() || list[at + 1] == 0; }

// True when following first inline words from `from` meets `edge` within the
// directory's size.
bool SegmentsReturnTo(int from, int edge) {
  // Each segment names the next by its first inline word. An empty list, an unknown name or going
  // past entry_count() + 1 steps counts as not returning.
  int at = from;
  for (int step = 0; step <= entry_count(); ++step) {
    const auto words = inline_word_list(at);
    if (words.empty()) return false;
    if (words.front() == entry_at(edge).number) return true;
    at = find_entry(words.front());
    if (at < 0) return false;
  }
  return false;
}

}  // namespace

// Skips along next links to the first entry of type 110 or below, without the liveness test the
// walks apply. A broken link, or no geometric entry within entry_count() + 1 steps, falls back to
// the chain start's index.
int next_geometric_entity(int index) {
  int at = index;
  for (int step = 0; step <= entry_count(); ++step) {
    const int next = find_entry(entry_at(at).next);
    if (next < 0) break;
    if (IsGeometric(next)) return next;
    at = next;
  }
  return find_entry(chain_start());
}

// Follows inline links around the ring of entity `number`, without testing the start itself, and
// returns the first entry of type 254 and subtype 1. Coming back to the start, a broken link or an
// unknown number gives -8002 and -1.
int find_ring_record(int number, int* error) {
  const int start = find_entry(number);
  int at = start;
  for (int step = 0; at >= 0 && step <= entry_count(); ++step) {
    int link_error = 0;
    const int link = inline_link(at, &link_error);
    at = link_error ? -1 : find_entry(link);
    if (at < 0 || at == start) break;
    if (entry_at(at).type == 254 && entry_at(at).subtype == 1) return at;
  }
  *error = -8002;
  return -1;
}

void next_entity(const int*, const int* start, const int* current, int* next, int* end, int* error) {
  // A null or zero start walks the main chain. Besides the geometric and live tests, types 0 and
  // 36 are skipped.
  const int from = start && *start ? *start : chain_start();
  WalkEntityRing(from, current, next, end, error, [](int at) { return entry_at(at).type != 0 && entry_at(at).type != 36; });
}

void next_entity_of_type(const int*, const int* type, const int* current, int* next, int* end, int* error) {
  // Always walks the ring through chain_start(); with no type pointer the wanted type is -1.
  const int wanted = type ? *type : -1;
  WalkEntityRing(chain_start(), current, next, end, error, [wanted](int at) { return entry_at(at).type == wanted; });
}

void next_set(const int*, const int* current, int* next, int* end, int* error) {
  *error = 0;
  // The walk starts after `current`, or after the model root on the first call. It ends on coming
  // back to the root, which is never itself reported.
  const int from = current && *current ? *current : model_root();
  WalkPlainRing(model_root(), from, next, end, error, kWalkBrokenLink, [](int at) { return entry_at(at).type == 251; });
}

void next_detail_record(const int*, const int* current, int* next, int* end, int* error) {
  *error = 0;
  *next = 0;
  *end = 0;
  if (detail_start() < 0) {
    *error = kNoDetailRing;
    return;
  }
  // The first call returns the detail start number itself, with no type test; if that number
  // cannot be found, the error is left as lookup_entity set it. Later calls walk on to type 30
  // records.
  if (!current || *current == 0) {
    if (lookup_entity(detail_start(), error) >= 0) *next = detail_start();
    return;
  }
  WalkPlainRing(detail_start(), *current, next, end, error, kNumberNotPresent, [](int at) { return entry_at(at).type == 30; });
}

void member_count(const int*, const int* number, int* count, int* error) {
  *error = 0;
  *count = 0;
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  if (entry_at(index).inline_length == 0) {
    *error = -5003;
    return;
  }
  auto words = inline_word_list(index);
  const int type = entry_at(index).type;
  // Type 6 counts every inline word except a trailing 0, so [a, b, c, 0] gives 3.
  if (type == 6) {
    *count = static_cast<int>(words.size()) - (words.back() == 0 ? 1 : 0);
    return;
  }
  // Types 16 and 17 count the list of the entry named by their first word, and type 254 counts its
  // own. Only positive words from index 2 are counted, so [x, y, 5, 0, 9] gives 2. Unlike
  // MemberList, type 17 here always follows word 0.
  if (type == 16 || type == 17) {
    const int named = find_entry(words.front());
    if (named < 0) {
      *error = -5004;
      return;
    }
    words = inline_word_list(named);
  } else if (type != 254) {
    *error = -5004;
    return;
  }
  for (std::size_t i = 2; i < words.size(); ++i) *count += words[i] > 0 ? 1 : 0;
}

void next_member(const int*, const int* owner, const int* current, int* next, int* last, int* error) {
  *error = 0;
  *next = 0;
  *last = 0;
  const int index = detail::Find(owner, error, -5001);
  InlineWords list;
  std::size_t at = 0;
  if (index < 0 || !MemberList(index, &list, &at, error)) return;
  // With a current member, the search runs from the list's first member up to the first 0, and the
  // answer is the word after it. For members [a, b, c, 0], no current gives a; current b gives c
  // with last = 1; current c gives last = 1 with next = 0.
  if (current && *current != 0) {
    // The current member, looked for up to the list's first 0.
    std::size_t found = std::min(at, list.size());
    while (found < list.size() && list[found] != 0 && list[found] != *current) ++found;
    // A current that is not among the members gives -5004.
    if (found == list.size() || list[found] == 0) {
      *error = -5004;
      return;
    }
    at = found;
    if (EndsList(list, at)) {
      *last = 1;
      return;
    }
    ++at;
  }
  // An empty member list, or one starting with 0, gives -5004 on the first call.
  if (at >= list.size() || list[at] == 0) {
    *error = -5004;
    return;
  }
  *next = list[at];
  *last = EndsList(list, at) ? 1 : 0;
}

void face_support_surface(const int*, const int* face, int* surface, int* type, int* error) {
  *error = 0;
  *surface = 0;
  *type = 0;
  const int index = detail::Find(face, error, -1001);
  if (index < 0) return;
  if (entry_at(index).type != 6) {
    *error = -1002;
    return;
  }
  const auto words = inline_word_list(index);
  if (words.empty()) {
    *error = -1003;
    return;
  }
  // The face's first inline word names an arc, and the first of the arc's words whose entity is of
  // type 5 or 4 is the support. When no word is, no error is set and surface and type hold the
  // last word examined, so callers must check the type, as convert_catia_face does.
  const int arc = find_entry(words.front());
  if (arc < 0) {
    *error = -1004;
    return;
  }
  const auto candidates = inline_word_list(arc);
  if (candidates.empty()) {
    *error = -1005;
    return;
  }
  for (int word : candidates) {
    int lookup_error = 0;
    *surface = word;
    *type = entity_type(word, &lookup_error);
    if (*type == 5 || *type == 4) return;
  }
}

void next_edge_segment(const int*, const int* edge, const int* current, int* next, int* type, int* last, int* error) {
  *error = 0;
  *next = 0;
  *type = 0;
  *last = 0;
  const int index = detail::Find(edge, error, -5001);
  if (index < 0) return;
  if (entry_at(index).type != 12) {
    *error = -5005;
    return;
  }
  // Segments form a chain: the edge's first inline word names the first segment, and each
  // segment's first word names the next. The chain ends when a first word names the edge again. A
  // null or zero current starts at the edge itself.
  const int from = current && *current ? find_entry(*current) : index;
  if (from < 0) {
    *error = -5006;
    return;
  }
  const auto words = inline_word_list(from);
  if (words.empty()) {
    *error = -5003;
    return;
  }
  // Asking past the last segment gives -5007 together with last = 1.
  if (words.front() == *edge) {
    *error = -5007;
    *last = 1;
    return;
  }
  const int candidate = find_entry(words.front());
  if (candidate < 0) {
    *error = -5006;
    return;
  }
  // Each call checks that the chain from the candidate comes back to the edge, so a loop over the
  // segments ends. The check walks the rest of the chain on every call.
  if (!SegmentsReturnTo(candidate, index)) {
    *error = kWalkRingNeverCloses;
    return;
  }
  *next = words.front();
  *type = entry_at(candidate).type;
  *last = inline_word_list(candidate).front() == *edge ? 1 : 0;
}

void edge_segment_curve(const int*, const int* number, int* curve, int* type, int* error) {
  *error = 0;
  *curve = 0;
  *type = 0;
  const int index = detail::Find(number, error, -5001);
  if (index < 0) return;
  if (entry_at(index).type != 249) {
    *error = -5004;
    return;
  }
  const auto words = inline_word_list(index);
  if (words.size() < 2) {
    *error = -5003;
    return;
  }
  // A segment's first two words name its candidate curves, and equal words give -5002.
  if (words[0] == words[1]) {
    *error = -5002;
    return;
  }
  int lookup_error = 0;
  const int first_type = entity_type(words[0], &lookup_error);
  // The first word wins when it names a curve type. Its lookup error is not checked, so an unknown
  // first word falls through to the second.
  if (IsCurve(first_type)) {
    *curve = words[0];
    *type = first_type;
    return;
  }
  lookup_error = 0;
  const int second_type = entity_type(words[1], &lookup_error);
  // Only the second word's failures are reported: -5002 when it cannot be looked up, -5005 when it
  // is not a curve.
  if (lookup_error) {
    *error = -5002;
  } else if (!IsCurve(second_type)) {
    *error = -5005;
  } else {
    *curve = words[1];
    *type = second_type;
  }
}

void edge_segment_curve_deep(const int* model, const int* number, int* curve, int* type, int* error) {
  edge_segment_curve(model, number, curve, type, error);
  // Only -5005 is retried. It is set only after the entry was found as type 249 with at least two
  // words, so reading words[0] and words[1] below stays in range.
  if (*error != -5005) return;
  const auto words = inline_word_list(find_entry(*number));
  const int first = words[0], second = words[1];
  int second_error = 0;
  // Each word is then tried as a segment in its own right, the second first, one level deep since
  // edge_segment_curve does not recurse. Curve and type come from the try that succeeded; if both
  // tries fail the error stays -5005.
  edge_segment_curve(model, &second, curve, type, &second_error);
  if (second_error == 0) {
    *error = 0;
    return;
  }
  int first_error = 0;
  edge_segment_curve(model, &first, curve, type, &first_error);
  *error = first_error == 0 ? 0 : -5005;
}

}  // namespace ov::catia
