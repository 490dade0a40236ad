#include "endpeek.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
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

// The bytes are read and printed a block at a time: a count of two
// gigabytes prints as it reads, in this much memory.
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

// Why the file has no tail to print, in the tool's words; empty when it has
// one. The size comes from the file system: ftell on a directory answers a
// huge size, and sizing the read from it cost gigabytes.
std::string RefusalOf(const char* name, std::uintmax_t& size) {
  struct stat status {};
  if (::stat(name, &status) != 0) return errno == ENOENT ? "fichier introuvable" : std::strerror(errno);
  if (S_ISDIR(status.st_mode)) return "c'est un repertoire, pas un fichier";
  if (!S_ISREG(status.st_mode)) return "pas un fichier ordinaire";
  size = static_cast<std::uintmax_t>(status.st_size);
  return {};
}

std::string OpenFailure(int error) {
  if (error == EACCES || error == EPERM) return "lecture interdite";
  return std::strerror(error);
}

// "%4d " of every signed byte value, indexed by the byte.
struct ValueTexts {
  ValueTexts() {
    for (int byte = 0; byte < 256; ++byte)
      std::snprintf(text[byte], sizeof text[byte], "%4d ", static_cast<int>(static_cast<signed char>(byte)));
  }
  char text[256][6];
};

// Prints the values of n bytes read from file's current position, 80 to a
// line. Answers how many were read: fewer than n on a read error or an end
// of file come early.
std::size_t PrintValues(std::FILE* file, std::size_t n, std::FILE* out) {
  static const ValueTexts values;
  std::vector<unsigned char> block(std::min(n, kBlockBytes));
  std::string line;
  std::size_t done = 0;
  int onLine = 0;
  while (done < n) {
    const std::size_t got = std::fread(block.data(), 1, std::min(n - done, block.size()), file);
    if (got == 0) break;
    for (std::size_t i = 0; i < got; ++i) {
      line.append(values.text[block[i]], 5);
      if (++onLine == kValuesPerLine) {
        line += '\n';
        onLine = 0;
      }
    }
    std::fwrite(line.data(), 1, line.size(), out);
    line.clear();
    done += got;
  }
  return done;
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
  std::uintmax_t size = 0;
  std::string refusal = RefusalOf(name, size);
  std::FILE* file = refusal.empty() ? std::fopen(name, "rb") : nullptr;
  if (refusal.empty() && !file) refusal = OpenFailure(errno);
  if (!file) {
    std::fprintf(out, "ERREUR sur fichier [%s] : %s\n", name, refusal.c_str());
    return 1;
  }
  // The last count bytes, or the whole file when it is shorter.
  const std::size_t want = static_cast<std::size_t>(std::min<std::uintmax_t>(static_cast<std::uintmax_t>(count), size));
  if (std::fseek(file, static_cast<long>(size - want), SEEK_SET) != 0) {
    std::fprintf(out, "ERREUR sur fichier [%s] : %s\n", name, std::strerror(errno));
    std::fclose(file);
    return 1;
  }
  // The count is told before the values, which are printed as they are
  // read: a file that shrinks or fails meanwhile is said at the end.
  std::fprintf(out, " i=%d \n", static_cast<int>(want));
  const std::size_t read = PrintValues(file, want, out);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (read < want) {
    std::fprintf(out, "\nERREUR de lecture apres %zu caracteres sur %zu (%s)\n", read, want,
                 failed ? "erreur de lecture" : "le fichier a raccourci");
    return 1;
  }
  std::fputs("\nFini...\n", out);
  return 0;
}

}  // namespace ov
