#include "heap_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace ov::ovimport {

namespace {

constexpr std::string_view kHugeHeapSetting = "glibc.malloc.hugetlb";

// The sanitizers' allocators stand in for the C library's and read none of
// its settings: starting again would gain nothing.
constexpr bool kHeapIsTheCLibrarys =
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
    false;
#else
    true;
#endif
#else
    true;
#endif

}  // namespace

std::optional<std::string> TunablesForLargeHeap(const char* current, std::uintmax_t model_bytes) {
  if (model_bytes < kLargeHeapModelBytes) return std::nullopt;
  const std::string_view settings = current ? current : "";
  if (settings.find(kHugeHeapSetting) != std::string_view::npos) return std::nullopt;
  // 1: the heap's memory is asked for in large pages where the system gives
  // them (transparent huge pages); the C library keeps its own ways else.
  std::string tunables(settings);
  if (!tunables.empty()) tunables += ':';
  return tunables.append(kHugeHeapSetting).append("=1");
}

void StartAgainWithLargeHeapPages(char** argv, const std::string& model_path) {
  if (!kHeapIsTheCLibrarys) return;
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(model_path, error);
  if (error) return;
  const char* current = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> before = current ? std::optional<std::string>(current) : std::nullopt;
  const auto tunables = TunablesForLargeHeap(current, bytes);
  if (!tunables || setenv("GLIBC_TUNABLES", tunables->c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  // Not started again: the settings are put back, so that nothing this
  // process starts inherits what it did not run with.
  if (before)
    setenv("GLIBC_TUNABLES", before->c_str(), 1);
  else
    unsetenv("GLIBC_TUNABLES");
}

}  // namespace ov::ovimport
