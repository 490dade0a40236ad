// The ring join of a loaded model.
//
//   S    the ring start, named by the 0/35 record
//   R    the last 0/128 record of the structural ring from S: the chain start
//   PR   R's previous entity before the join (the tail of R's own ring)
//   P35, N35   the 0/35 record's previous and next entities
//
// Phases: walk the structural ring from S to find R; take the 0/35 record out
// of its ring (P35 -> R, N35 <- PR), which hangs the rest of the 0/35
// record's ring (the root's records, where it shares their ring) behind R's
// own; walk the structural ring again from R and hang the ring of each other
// 0/0 and 0/128 record behind the tail T; close the joined ring back to R.
// T starts at R's previous entity after the cut, P35, so the records that
// came with the 0/35 record's ring stay in; only where the 0/35 record was
// alone in its ring is P35 the record itself, and T starts at PR instead so
// that the record still leaves. Each walk takes at most as many steps as
// there are entries; a walk that would take more never comes back to its
// start, and the load fails rather than hang.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "catia/error_codes.h"
#include "loaded_model.h"

namespace ov::catia::detail {
namespace {

bool IsStructural(const catia_dir_entry& entry) {
  return entry.type == 0 && (entry.subtype == 0 || entry.subtype == 128);
}

catia_dir_entry* EntryOf(LoadedModel& model, int number) {
  const int found = model.Find(number);
  return found < 0 ? nullptr : &model.entries[static_cast<std::size_t>(found)];
}

// The next record of the structural ring, or null at a link outside the
// directory (or a record without inline data).
catia_dir_entry* NextStructural(LoadedModel& model, const catia_dir_entry& entry) {
  const int index = model.Find(entry.number);
  int error = 0;
  const int link = inline_link(index, &error);
  return error ? nullptr : EntryOf(model, link);
}

// The last 0/128 record of the structural ring from S; null when there is none
// or the ring never returns to S.
int FindChainStart(LoadedModel& model, catia_dir_entry& start, catia_dir_entry** last128) {
  *last128 = nullptr;
  catia_dir_entry* record = &start;
  for (std::size_t step = 0; step <= model.entries.size(); ++step) {
    if (record->type == 0 && record->subtype == 128) *last128 = record;
    record = NextStructural(model, *record);
    if (!record || record == &start) return *last128 ? 0 : kRingStartMissing;
  }
  return kRingNeverCloses;
}

// Hangs the ring of every other structural record behind the tail, in the
// order of the structural ring from R.
int StringRings(LoadedModel& model, catia_dir_entry& chain, catia_dir_entry* tail) {
  catia_dir_entry* record = NextStructural(model, chain);
  for (std::size_t step = 0; record && record != &chain; ++step) {
    if (step > model.entries.size()) return kRingNeverCloses;
    if (IsStructural(*record)) {
      catia_dir_entry* ring_tail = EntryOf(model, record->previous);
      if (!ring_tail) return kRingStartMissing;
      tail->next = record->number;
      record->previous = tail->number;
      tail = ring_tail;
    }
    record = NextStructural(model, *record);
  }
  tail->next = chain.number;
  chain.previous = tail->number;
  return 0;
}

}  // namespace

int JoinRings(LoadedModel& model, int ring_start, int index35) {
  catia_dir_entry* start = EntryOf(model, ring_start);
  if (!start) return kRingStartMissing;
  catia_dir_entry* chain = nullptr;
  if (const int error = FindChainStart(model, *start, &chain)) return error;
  model.chain_start = chain->number;

  catia_dir_entry& record35 = model.entries[static_cast<std::size_t>(index35)];
  catia_dir_entry* before35 = EntryOf(model, record35.previous);
  catia_dir_entry* after35 = EntryOf(model, record35.next);
  catia_dir_entry* chain_tail = EntryOf(model, chain->previous);
  if (!before35 || !after35 || !chain_tail) return kRingStartMissing;
  before35->next = chain->number;
  chain->previous = before35->number;
  after35->previous = chain_tail->number;
  chain_tail->next = after35->number;

  catia_dir_entry* tail = before35 == &record35 ? chain_tail : before35;
  if (const int error = StringRings(model, *chain, tail)) return error;
  // The joined ring must come back to its start, or end at a broken link
  // (where the walks stop). A broken link leads back to the chain start in
  // the walk of the closed rings, so both are the one case of the chain
  // start lying on a closed ring: that walk answers it.
  FindClosedRings(model);
  return model.on_cycle[static_cast<std::size_t>(chain - model.entries.data())] ? 0 : kRingNeverCloses;
}

void FindClosedRings(LoadedModel& model) {
  const std::size_t count = model.entries.size();
  const int fallback = model.Find(model.chain_start);
  const auto successor = [&](std::size_t i) {
    const int found = model.FindNear(model.entries[i].next, i + 1);
    return found < 0 ? fallback : found;
  };
  // Each entry has one successor, so a walk from an entry not reached yet
  // runs until it comes to one reached: reached on this same walk, it closes
  // a ring, which is the walk's last steps from there; reached on an earlier
  // walk, it leads into what is known. The steps are numbered over all the
  // walks and each entry keeps the step that reached it, so the entries are
  // walked once and the rings are told by their steps afterwards. The steps
  // and the rings' marks lie in the inline store's room past its bytes
  // (the record's fixed part, 40 bytes, is never inline, so the room holds
  // them): pages already taken, where fresh ones cost a fault each.
  std::span<std::uint32_t> step_of = model.inline_bytes.Scratch<std::uint32_t>(count);
  PageArray<std::uint32_t> own_steps;
  if (step_of.size() != count) {
    own_steps = PageArray<std::uint32_t>(count);
    step_of = {own_steps.Append(count), count};
  }
  std::vector<bool> step_on_ring(count, false);
  std::uint32_t steps = 0;
  for (std::size_t first = 0; first < count; ++first) {
    if (step_of[first] != 0) continue;
    const std::uint32_t walk = steps;  // its first step
    int at = static_cast<int>(first);
    while (at >= 0 && step_of[static_cast<std::size_t>(at)] == 0) {
      step_of[static_cast<std::size_t>(at)] = ++steps;
      at = successor(static_cast<std::size_t>(at));
    }
    if (at < 0 || step_of[static_cast<std::size_t>(at)] <= walk) continue;
    std::fill(step_on_ring.begin() + step_of[static_cast<std::size_t>(at)] - 1, step_on_ring.begin() + steps, true);
  }
  model.on_cycle.assign(count, false);
  for (std::size_t i = 0; i < count; ++i)
    if (step_on_ring[step_of[i] - 1]) model.on_cycle[i] = true;
}

}  // namespace ov::catia::detail
