#include "catia/import_reports.h"

#include "catia/error_codes.h"

#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

namespace ov::catia {
namespace {

constexpr const char* kMessages = "STDERR.QFG";
constexpr const char* kKeptReports[] = {kMessages, "dependance.rap"};

}  // namespace

std::string kept_report_name(const std::string& catia_path, const char* report) {
  const std::size_t separator = catia_path.find_last_of("/\\");
  const std::string name = separator == std::string::npos ? catia_path : catia_path.substr(separator + 1);
  return std::filesystem::path(name).stem().string() + "." + report;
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
