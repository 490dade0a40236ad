#pragma once
// The module-wide tables the model-header reader fills: the colour table and
// the table of word pairs. Both live in the pool.
#include <cstdint>

namespace ov {

struct colour_entry {
  std::int32_t number;
  std::int32_t flag;
  double red;
  double green;
  double blue;
};
static_assert(sizeof(colour_entry) == 32);

struct colour_table_record {
  colour_entry* entries;
  std::int32_t count;
};

struct pair_entry {
  std::int32_t first;
  std::int32_t second;
};
static_assert(sizeof(pair_entry) == 8);

struct pair_table_record {
  pair_entry* entries;
  std::int32_t count;
};

// The current tables; null when none was made.
extern colour_table_record* colour_table;
extern pair_table_record* pair_table;

// Makes colour_table with count entries (none for 0): number 0, flag 0, red,
// green and blue -1.0. Answers the table, null when count is negative or the
// pool refuses (colour_table is then null).
colour_table_record* colour_table_new(int count);
void colour_table_free();

// Makes pair_table with count entries of two zero words.
pair_table_record* pair_table_new(int count);
void pair_table_free();

}  // namespace ov
