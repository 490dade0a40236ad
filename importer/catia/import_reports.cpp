#include "catia/import_reports.h"

#include "catia/error_codes.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unordered_set>

namespace ov::catia {
namespace {

constexpr const char* kMessages = "STDERR.QFG";
constexpr const char* kKeptReports[] = {kMessages, "dependance.rap"};
// The entities the writer left out of the model being written.
int writer_left_out_count = 0;
// The faces it named as left out of the drawing, by number.
std::unordered_set<int> undrawn_faces;
// The longest file name the file systems take, in bytes.
constexpr std::size_t kLongestName = 255;

// FNV-1a: a long base name's tag, so that two names cut alike stay apart.
std::uint32_t Tag(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

void note_writer_left_out() { ++writer_left_out_count; }
int writer_left_out() { return writer_left_out_count; }
void clear_writer_left_out() {
  writer_left_out_count = 0;
  undrawn_faces.clear();
}
void note_undrawn_face(int number) { undrawn_faces.insert(number); }
bool undrawn_face(int number) { return undrawn_faces.contains(number); }

// A base name too long for the report's suffix is cut, never inside a UTF-8
// character, and tagged with a hash of the whole: "BASE-CUT~1a2b3c4d.report".
std::string kept_report_name(const std::string& catia_path, const char* report) {
  const std::size_t separator = catia_path.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? catia_path : catia_path.substr(separator + 1);
  const std::string base = std::filesystem::path(name).stem().string();
  const std::string suffix = std::string(".") + report;
  if (base.size() + suffix.size() <= kLongestName) return base + suffix;
  char tag[16];
  std::snprintf(tag, sizeof tag, "~%08x", static_cast<unsigned>(Tag(base)));
  std::size_t keep = kLongestName - suffix.size() - std::strlen(tag);
  while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
  return base.substr(0, keep) + tag + suffix;
}

void start_file_reports(const std::string& catia_path) {
  for (const char* report : kKeptReports) {
    std::error_code ignored;
    std::filesystem::remove(kept_report_name(catia_path, report), ignored);
  }
}

void keep_model_reports(const std::string& catia_path) {
  for (const char* report : kKeptReports) {
    std::ifstream from(report, std::ios::binary);
    if (!from) continue;
    std::ofstream to(kept_report_name(catia_path, report), std::ios::binary | std::ios::app);
    to << from.rdbuf();
  }
}

bool changed_while_read(const std::string& catia_path) {
  std::ifstream messages(kept_report_name(catia_path, kMessages), std::ios::binary);
  for (std::string line; std::getline(messages, line);)
    if (line.find(kFileChangedText) != std::string::npos) return true;
  return false;
}

int left_out_count(const std::string& catia_path) {
  std::ifstream messages(kept_report_name(catia_path, kMessages), std::ios::binary);
  int count = 0;
  for (std::string line; std::getline(messages, line);)
    if (line.find(kLeftOutMark) != std::string::npos || line.find(kNotDrawnMark) != std::string::npos) ++count;
  return count;
}

}  // namespace ov::catia
