#include "toolkit/tables.h"

#include <cstddef>

#include "toolkit/pool.h"

namespace ov {

colour_table_record* colour_table = nullptr;
pair_table_record* pair_table = nullptr;

namespace {

// Both tables live in the pool: when it goes, so do they.
const PoolResetRegistration forget_tables{[] {
  colour_table = nullptr;
  pair_table = nullptr;
}};

// A table record and its zeroed entries; null (nothing held) when either
// allocation fails.
template <typename Table, typename Entry>
Table* NewTable(int count) {
  if (count < 0) return nullptr;
  auto* table = static_cast<Table*>(st_alloc(sizeof(Table)));
  if (!table) return nullptr;
  if (count > 0) {
    table->entries = static_cast<Entry*>(st_calloc(static_cast<std::size_t>(count), sizeof(Entry)));
    if (!table->entries) return static_cast<Table*>(st_free(table));
  }
  table->count = count;
  return table;
}

template <typename Table>
void FreeTable(Table*& table) {
  if (!table) return;
  st_free(table->entries);
  table = static_cast<Table*>(st_free(table));
}

}  // namespace

colour_table_record* colour_table_new(int count) {
  colour_table = NewTable<colour_table_record, colour_entry>(count);
  if (colour_table)
    for (int i = 0; i < count; ++i) colour_table->entries[i] = {0, 0, -1.0, -1.0, -1.0};
  return colour_table;
}

void colour_table_free() { FreeTable(colour_table); }

pair_table_record* pair_table_new(int count) {
  pair_table = NewTable<pair_table_record, pair_entry>(count);
  return pair_table;
}

void pair_table_free() { FreeTable(pair_table); }

}  // namespace ov
