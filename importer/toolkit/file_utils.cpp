/*
 * Path helpers over C stdio: opening a file with a logged failure, splitting a path into device,
 * directory, name and extension, searching up to three directory entries for a readable file, and
 * thin wrappers over fgetpos and fsetpos.
 */
#include "toolkit/file_utils.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/messages.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

// A null buffer skips the write; otherwise the buffer must hold part.size() + 1 characters,
// because nothing here bounds the copy.
void Put(char* buffer, std::string_view part) {
  if (!buffer) return;
  part.copy(buffer, part.size());
  buffer[part.size()] = '\0';
}

std::size_t LastSeparator(std::string_view path) {
  // The last backslash is taken whenever there is one; only a path with no backslash splits at its
  // last slash.
  const std::size_t backslash = path.rfind('\\');
  return backslash != std::string_view::npos ? backslash : path.rfind('/');
}

// The path to try for one directory entry, if any.
std::optional<std::string> Candidate(const char* file, const char* entry) {
  // A null entry is skipped. An empty entry means the file name as given. An entry not starting
  // with '*' is a full path used as it is. '*NAME' takes environment variable NAME as a directory.
  if (!entry) return std::nullopt;
  if (entry[0] == '\0') return std::string(file);
  if (entry[0] != '*') return std::string(entry);
  const char* value = std::getenv(entry + 1);
  if (!value) return std::nullopt;
  std::string path = value;
  // A missing slash is added, so a value "/opt/x" with file "a.igs" gives "/opt/x/a.igs"; an empty
  // value gives "/a.igs".
  if (path.empty() || path.back() != '/') path += '/';
  return path + file;
}

// Existence is tested by opening for reading; the file is closed at once.
bool OpensForReading(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (!file) return false;
  std::fclose(file);
  return true;
}

}  // namespace

std::FILE* open_file_checked(const char* path, const char* mode) {
  std::FILE* file = path && mode ? std::fopen(path, mode) : nullptr;
  if (!file) vx_fprintf(message_stream(), "> impossible d'ouvrir %s en '%s'\n", path, mode);
  return file;
}

int split_path(const char* path, char* device, char* directory, char* name, char* extension) {
  std::string_view rest = path ? path : "";
  // kPathName is always set, even when the name comes out empty.
  int mask = kPathName;

  const std::size_t colon = rest.find(':');
  // A colon at position 0 is not a device, so it stays in the rest; "C:\dir\f.igs" gives device
  // "C:", directory "\dir\", name "f", extension ".igs", and all four mask bits.
  if (colon != std::string_view::npos && colon != 0) {
    Put(device, rest.substr(0, colon + 1));
    rest.remove_prefix(colon + 1);
    mask |= kPathDevice;
  } else {
    Put(device, {});
  }

  const std::size_t separator = LastSeparator(rest);
  if (separator != std::string_view::npos) {
    Put(directory, rest.substr(0, separator + 1));
    rest.remove_prefix(separator + 1);
    mask |= kPathDirectory;
  } else {
    Put(directory, {});
  }

  // Only the last dot after the directory counts, and the extension keeps it: "archive.tar.gz"
  // gives name "archive.tar" and extension ".gz"; ".profile" gives an empty name.
  const std::size_t dot = rest.rfind('.');
  if (dot != std::string_view::npos) {
    Put(name, rest.substr(0, dot));
    Put(extension, rest.substr(dot));
    mask |= kPathExtension;
  } else {
    Put(name, rest);
    Put(extension, {});
  }
  return mask;
}

int find_file_in_dirs(char* result, const char* file, const char* dir1, const char* dir2, const char* dir3) {
  if (!file) return 0;
  // The entries are tried in order, and the first candidate that opens for reading is written to
  // result.
  for (const char* entry : {dir1, dir2, dir3}) {
    const std::optional<std::string> candidate = Candidate(file, entry);
    if (candidate && OpensForReading(*candidate)) {
      Put(result, *candidate);
      return 1;
    }
  }
  return 0;
}

// Answers fsetpos's result: zero on success.
int file_set_position(std::FILE* file, const std::fpos_t* position) { return std::fsetpos(file, position); }

int file_get_position(std::FILE* file, std::fpos_t* position) { return std::fgetpos(file, position); }

}  // namespace ov
