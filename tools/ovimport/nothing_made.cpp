#include "nothing_made.h"

#include <optional>

#include "catia/catia_input.h"
#include "import_client.h"
#include "platform/library.h"

namespace ov::ovimport {

namespace {

std::optional<std::string> CutWords(const std::filesystem::path& file) {
  const auto cut = catia::catia_input_cut(file.string());
  if (!cut) return std::nullopt;
  // The tail tool is built and installed beside ovimport.
  const std::filesystem::path tools =
      std::filesystem::path(ModulePathOf(reinterpret_cast<const void*>(&RunImport))).parent_path();
  return "the file " + catia::catia_cut_words(*cut, file.string(), tools.string());
}

}  // namespace

std::string WhyNoSolid(const std::filesystem::path& file) {
  return CutWords(file).value_or("no model of it gave a solid");
}

std::string WhyRefused(const std::filesystem::path& file) {
  if (auto cut = CutWords(file)) return *cut;
  // A file of several models the server converted none of: the user chose none.
  if (catia::count_catia_models(file.string()) > 1) return "no model chosen, nothing converted";
  return "the server refused the file";
}

}  // namespace ov::ovimport
