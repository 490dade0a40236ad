#pragma once
// The loaded model's state, shared by the load and the ring join.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "catia/model_load.h"

namespace ov::catia::detail {

struct LoadedModel {
  bool loaded = false;
  std::vector<catia_dir_entry> entries;
  std::vector<std::vector<std::uint8_t>> inline_copies;
  std::unordered_map<int, int> index;  // entity number -> entry index
  int highest = 0;
  int float_format = 0;
  std::vector<std::uint8_t> data_section;
  int chain_start = 0;
  int model_root = 0;
  int detail_start = -1;
  std::vector<bool> on_cycle;
};

LoadedModel& loaded();

// Joins the rings (see model_load.h); 0 or the load error.
int JoinRings(LoadedModel& model, int ring_start, int index35);
// Marks the entries on closed rings of the next links.
void FindClosedRings(LoadedModel& model);

}  // namespace ov::catia::detail
