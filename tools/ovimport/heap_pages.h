#pragma once
// The C library's heap in large pages for a large import. An import holds
// the whole model in many small objects: at 10,000 boxes the heap grows to
// some 350 MB, one page fault a 4 kB page (84,000), and a fault is a trap
// that a hypervisor makes costly. In 2 MB pages the same heap takes some
// 4,000. The C library asks for them (its glibc.malloc.hugetlb setting) only
// when told so as the process starts, so ovimport starts itself again once
// with the setting added. A small model gains nothing from it and would
// hold up to a large page more, so only a large file asks.
#include <cstdint>
#include <optional>
#include <string>

namespace ov::ovimport {

// The smallest model file whose import asks for large heap pages.
inline constexpr std::uintmax_t kLargeHeapModelBytes = std::uintmax_t{32} << 20;

// The GLIBC_TUNABLES value that asks for large heap pages besides the
// settings in `current` (null when unset), or nothing when the model is
// smaller than kLargeHeapModelBytes or `current` already says how the heap's
// pages should be (the user's choice, or this process started again).
std::optional<std::string> TunablesForLargeHeap(const char* current, std::uintmax_t model_bytes);

// Starts this program again, with the same arguments and large heap pages,
// when TunablesForLargeHeap asks for them for the file at model_path; returns
// only when it does not (nothing asked, a build whose heap is not the C
// library's, or the start failed: the import then runs as it is).
void StartAgainWithLargeHeapPages(char** argv, const std::string& model_path);

}  // namespace ov::ovimport
