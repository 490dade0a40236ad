// endpeek's arguments and file reading. The input holds up to three arguments,
// each ended by a zero byte, then the bytes of a file; an argument "@" stands
// for that file. The tool must answer 0 or 1, and after a run it must report
// min(count, file size) bytes read and print exactly that many values.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "endpeek.h"
#include "fuzz_support.h"

namespace {

std::string Output(std::FILE* file) {
  std::string text;
  std::rewind(file);
  for (int c; (c = std::getc(file)) != EOF;) text.push_back(static_cast<char>(c));
  return text;
}

// The values printed between the line " i=N " and the closing "Fini...".
std::size_t ValuesPrinted(const std::string& out, std::size_t from) {
  const auto end = out.rfind("\nFini...\n");
  if (end == std::string::npos || end < from) ov::fuzz::Finding("a run that does not end with Fini:\n" + out);
  std::size_t count = 0;
  bool inValue = false;
  for (std::size_t at = from; at < end; ++at) {
    const bool blank = out[at] == ' ' || out[at] == '\n';
    if (!blank && !inValue) ++count;
    inValue = !blank;
  }
  return count;
}

// A count as the tool reads it, when it fits 32 bits.
std::optional<long long> Count(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno != 0 || value > 0x7FFFFFFF || value < -0x7FFFFFFF) return std::nullopt;
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args{"endpeek"};
  std::size_t at = 0;
  while (args.size() < 4) {
    const auto zero = input.find('\0', at);
    if (zero == std::string::npos) break;
    args.push_back(input.substr(at, zero - at));
    at = zero + 1;
  }
  const std::string content = input.substr(std::min(at, input.size()));
  const std::string file = ov::fuzz::WriteScratchFile("endpeek", "tail.bin", content);
  for (auto& arg : args) {
    if (arg == "@") arg = file;
  }
  std::vector<const char*> argv;
  for (const auto& arg : args) argv.push_back(arg.c_str());
  std::FILE* out = std::tmpfile();
  const int status = ov::RunEndpeek(static_cast<int>(argv.size()), argv.data(), out);
  const std::string text = Output(out);
  std::fclose(out);
  if (status != 0 && status != 1) ov::fuzz::Finding("endpeek answered status " + std::to_string(status));
  if (status != 0) return 0;
  if (args.size() < 4 || args[3] != file) return 0;  // another file: its size is not known here
  const auto lines = Count(args[1]);
  const auto length = Count(args[2]);
  if (!lines || !length) return 0;
  const long long asked = *lines * *length;
  const auto read = text.find(" i=");
  if (read == std::string::npos) ov::fuzz::Finding("a run without its count of bytes read:\n" + text);
  const std::size_t count = std::strtoull(text.c_str() + read + 3, nullptr, 10);
  const auto expected = static_cast<std::size_t>(std::min<long long>(asked, static_cast<long long>(content.size())));
  if (asked < 0 || asked > 0x7FFFFFFF) ov::fuzz::Finding("a count out of range was taken: " + std::to_string(asked));
  if (count != expected)
    ov::fuzz::Finding("read " + std::to_string(count) + " bytes where " + std::to_string(expected) + " were there");
  const auto valuesFrom = text.find('\n', read) + 1;
  if (ValuesPrinted(text, valuesFrom) != count) ov::fuzz::Finding("printed another number of values than read");
  return 0;
}
