#pragma once
// Files and paths: the checked open, the split of a path into its parts, the
// search of a file in a list of directories, and file positions.
//
// Paths may use '\' or '/' as separator; '\' wins when both appear.
#include <cstdio>

namespace ov {

// fopen; on failure writes "> impossible d'ouvrir %s en '%s'\n" (path, mode) to
// the message stream and answers null.
std::FILE* open_file_checked(const char* path, const char* mode);

// What split_path found, as a mask.
enum SplitPathPart { kPathDevice = 1, kPathDirectory = 2, kPathName = 4, kPathExtension = 8 };

// Splits path into device ("A:"), directory (with its trailing separator),
// name and extension (with its '.'); each buffer may be null and must hold its
// part. "A:dir\sub\file.ext" gives "A:", "dir\sub\", "file", ".ext" and 15.
int split_path(const char* path, char* device, char* directory, char* name, char* extension);

// Tries dir1, dir2, dir3 in order (a null entry is skipped): an empty entry
// gives file alone, "*VAR" gives $VAR/file (skipped when VAR is unset), any
// other entry is the whole path to try. The first candidate that opens for
// reading is copied to result (which must hold it) and answers 1; else 0.
int find_file_in_dirs(char* result, const char* file, const char* dir1, const char* dir2, const char* dir3);

int file_set_position(std::FILE* file, const std::fpos_t* position);
int file_get_position(std::FILE* file, std::fpos_t* position);

}  // namespace ov
