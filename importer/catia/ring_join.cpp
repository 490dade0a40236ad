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

// The joined ring must come back to its start (or end at a broken link, where
// the walks stop).
bool JoinedRingCloses(LoadedModel& model, const catia_dir_entry& chain) {
  const catia_dir_entry* entry = &chain;
  for (std::size_t step = 0; step <= model.entries.size(); ++step) {
    const auto at = static_cast<std::size_t>(entry - model.entries.data());
    const int found = model.FindNear(entry->next, at + 1);
    entry = found < 0 ? nullptr : &model.entries[static_cast<std::size_t>(found)];
    if (!entry || entry == &chain) return true;
  }
  return false;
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
  return JoinedRingCloses(model, *chain) ? 0 : kRingNeverCloses;
}

void FindClosedRings(LoadedModel& model) {
  const std::size_t count = model.entries.size();
  const int fallback = model.Find(model.chain_start);
  const auto successor = [&](std::size_t i) {
    const int found = model.FindNear(model.entries[i].next, i + 1);
    return found < 0 ? fallback : found;
  };
  // 0 not seen, 1 on the current path, 2 settled.
  std::vector<std::uint8_t> state(count, 0);
  model.on_cycle.assign(count, false);
  std::vector<std::size_t> path;
  for (std::size_t first = 0; first < count; ++first) {
    path.clear();
    int at = static_cast<int>(first);
    while (at >= 0 && state[static_cast<std::size_t>(at)] == 0) {
      state[static_cast<std::size_t>(at)] = 1;
      path.push_back(static_cast<std::size_t>(at));
      at = successor(static_cast<std::size_t>(at));
    }
    if (at >= 0 && state[static_cast<std::size_t>(at)] == 1) {
      const auto loop = std::find(path.begin(), path.end(), static_cast<std::size_t>(at));
      for (auto i = loop; i != path.end(); ++i) model.on_cycle[*i] = true;
    }
    for (std::size_t i : path) state[i] = 2;
  }
}

}  // namespace ov::catia::detail
