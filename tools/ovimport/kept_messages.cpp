/*
 * Ties the prompt log and the refusal code to the file's kept messages, the STDERR.QFG report
 * resolved against the working folder.
 */
#include "kept_messages.h"

#include <fstream>

#include "catia/import_reports.h"
#include "platform/process.h"

namespace ov::ovimport {

namespace fs = std::filesystem;

namespace {

fs::path KeptMessages(const fs::path& file) {
  std::error_code failed;
  return fs::absolute(catia::kept_report_name(file.string(), "STDERR.QFG"), failed);
}

}  // namespace

void LogPromptsWithTheReports(const fs::path& file) {
  // An OV_UI_LOG already set is left as it is.
  if (GetEnv("OV_UI_LOG").empty()) SetEnv("OV_UI_LOG", KeptMessages(file).string());
}

std::string RefusalCode(const fs::path& file) {
  constexpr std::string_view kCode = "File invalid.#";
  std::ifstream messages(KeptMessages(file), std::ios::binary);
  std::string code;
  // A missing report yields no lines and so an empty answer; each later match replaces the
  // earlier, so "File invalid.#-2" gives " (File invalid.#-2)".
  for (std::string line; std::getline(messages, line);) {
    const std::size_t at = line.find(kCode);
    if (at == std::string::npos) continue;
    std::size_t end = at + kCode.size();
    while (end < line.size() && (line[end] == '-' || (line[end] >= '0' && line[end] <= '9'))) ++end;
    code = line.substr(at, end - at);
  }
  return code.empty() ? code : " (" + code + ")";
}

}  // namespace ov::ovimport
