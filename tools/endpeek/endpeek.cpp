#include "endpeek.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <vector>

namespace ov {
namespace {

constexpr std::size_t kNameLimit = 256;  // names must fit the tool's 256-byte buffer
constexpr int kValuesPerLine = 80;
constexpr long long kCountLimit = INT_MAX;  // the count is printed with %d
constexpr std::size_t kReadChunk = 65536;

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

// The last n bytes of the file, or all of it when it is shorter. A stream that
// cannot seek is read from where it stands, up to n bytes.
std::vector<char> ReadTail(std::FILE* file, std::size_t n) {
  std::vector<char> bytes;
  if (n == 0) return bytes;
  if (std::fseek(file, 0, SEEK_END) == 0) {
    const long size = std::ftell(file);
    if (size >= 0) {
      const std::size_t want = std::min(n, static_cast<std::size_t>(size));
      if (std::fseek(file, static_cast<long>(static_cast<std::size_t>(size) - want), SEEK_SET) == 0) {
        bytes.resize(want);
        bytes.resize(std::fread(bytes.data(), 1, want, file));
        return bytes;
      }
    }
  }
  std::clearerr(file);
  while (bytes.size() < n) {
    const std::size_t at = bytes.size();
    bytes.resize(at + std::min(kReadChunk, n - at));
    const std::size_t got = std::fread(bytes.data() + at, 1, bytes.size() - at, file);
    bytes.resize(at + got);
    if (got == 0) break;
  }
  return bytes;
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
  std::FILE* file = std::fopen(name, "rb");
  if (!file) {
    std::fprintf(out, "ERREUR sur fichier [%s]\n", name);
    return 1;
  }
  std::vector<char> bytes;
  try {
    bytes = ReadTail(file, static_cast<std::size_t>(count));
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
