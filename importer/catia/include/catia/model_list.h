#pragma once
// The models of a CATIA version 4 file.
//
// A file is a sequence of 80-byte blocks. Each model or other entry starts
// with four header blocks (name; "CATIA   " for a model; the float-format word
// at bytes 48-51; the length of section 0), all EBCDIC text but the length.
// A model then holds section 0, a length block and the data section, a length
// block and the directory section; an entry ends at a block with 0xFF in one
// of its bytes 0-3. Lengths are big-endian signed 32-bit, sections are filled
// up to a whole block.
//
// The scan keeps the file open for the load of one model (model_load.h) and
// lists the models in file order. One file at a time: module-wide state.
#include <cstdint>
#include <cstdio>

#include "platform/wintypes.h"

namespace ov::catia {

struct catia_model_entry {
  char name[80];
  std::int32_t model_number;
  std::int32_t directory_offset;
  std::int32_t data_offset;
  std::int32_t directory_length;
  std::int32_t data_length;
  std::int32_t float_format;  // 1 "ASCI", 2 "DATA", 0 other
  catia_model_entry* next;
};

// Opens path, lists its models and keeps the file open (closing the file of an
// earlier scan). error: 0; -1 the file cannot be opened (a message on standard
// output); -2 no model (count 0).
void gimnum_scan(const char* path, int* count, int* error);
// The same for a UTF-16 path.
void wgimnum_scan(const WCHAR* path, int* count, int* error);

// Copies model N's name (at most 79 characters) into name (80 bytes).
// error: 0; -1 no model list; -2 no model N (name empty).
void gimnam_lookup(const int* model, int ignored, char* name, int* error);

// Model N's fields; 0 (lengths and offsets 0) when there is no model N.
int model_float_format(int model);
void model_data_section(int model, int* length, int* offset);
void model_directory_section(int model, int* length, int* offset);
// The head of the model list (null before a scan).
const catia_model_entry* model_list();
int model_count();
// True from a scan that opened its file until the list is freed, even when
// the file held no model.
bool model_list_held();

// fopen for a UTF-16 name and mode (file names are UTF-8 here).
std::FILE* wide_fopen(const WCHAR* name, const WCHAR* mode);

// Moves the scan's file position on by n bytes, then to the next whole block
// when n is not one. False (nothing moved) for a negative n or past the range
// of the file offsets.
bool skip_section(int n);

// Frees every model entry and forgets the list.
void free_model_list();

}  // namespace ov::catia
