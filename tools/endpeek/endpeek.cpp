#include "endpeek.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>
#include <vector>

namespace ov {
namespace {

constexpr std::size_t kNameLimit = 256;  // names must fit the tool's 256-byte buffer
constexpr int kValuesPerLine = 80;
constexpr long long kCountLimit = INT_MAX;  // the count is printed with %d

// A decimal count as atoi reads it (leading blanks, a sign, digits up to the
// first other character, 0 without digits), held within 32 bits so that a
// product of two counts cannot overflow.
long long ReadCount(const char* text) {
  while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = std::min(value * 10 + (*text - '0'), kCountLimit + 1);
  return negative ? -value : value;
}

// The last n bytes of a regular file of `size` bytes, or all of it when it is
// shorter. The size comes from the file system: ftell on a directory answers
// a huge size, and sizing the buffer from it cost gigabytes.
std::vector<char> ReadTail(std::FILE* file, std::uintmax_t size, std::size_t n) {
  const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(n, size));
  std::vector<char> bytes;
  if (want == 0 || std::fseek(file, static_cast<long>(size - want), SEEK_SET) != 0) return bytes;
  bytes.resize(want);
  bytes.resize(std::fread(bytes.data(), 1, want, file));
  return bytes;
}

// The size of `name` when it is a regular file; a directory, device or pipe
// has no tail to print.
std::optional<std::uintmax_t> RegularFileSize(const char* name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  const std::uintmax_t size = std::filesystem::file_size(name, error);
  if (error) return std::nullopt;
  return size;
}

void PrintValues(std::FILE* out, const std::vector<char>& bytes) {
  int onLine = 0;
  for (char byte : bytes) {
    std::fprintf(out, "%4d ", static_cast<int>(static_cast<signed char>(byte)));
    if (++onLine == kValuesPerLine) {
      std::fputs("\n", out);
      onLine = 0;
    }
  }
}

}  // namespace

int RunEndpeek(int argc, const char* const* argv, std::FILE* out) {
  if (argc < 4) {
    std::fputs("usage endpeek [Nb de lignes] [longueur d'une ligne]  [nom du fichier] \n", out);
    return 1;
  }
  const long long count = ReadCount(argv[1]) * ReadCount(argv[2]);
  const char* name = argv[3];
  if (count < 0 || count > kCountLimit) {
    std::fprintf(out, "ERREUR nombre de caracteres invalide [%lld]\n", count);
    return 1;
  }
  if (std::strlen(name) >= kNameLimit) {
    std::fprintf(out, "ERREUR nom de fichier trop long (%zu caracteres, %zu au plus)\n", std::strlen(name),
                 kNameLimit - 1);
    return 1;
  }
  std::fprintf(out, " %d derniers caracteres de %s \n", static_cast<int>(count), name);
  const std::optional<std::uintmax_t> size = RegularFileSize(name);
  std::FILE* file = size ? std::fopen(name, "rb") : nullptr;
  if (!file) {
    std::fprintf(out, "ERREUR sur fichier [%s]\n", name);
    return 1;
  }
  std::vector<char> bytes;
  try {
    bytes = ReadTail(file, *size, static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    std::fclose(file);
    std::fprintf(out, "ERREUR memoire insuffisante pour %d caracteres\n", static_cast<int>(count));
    return 1;
  }
  std::fclose(file);
  std::fprintf(out, " i=%d \n", static_cast<int>(bytes.size()));
  PrintValues(out, bytes);
  std::fputs("\nFini...\n", out);
  return 0;
}

}  // namespace ov
