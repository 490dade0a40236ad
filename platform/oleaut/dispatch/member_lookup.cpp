/*
 * Scans a dispatch table's members in table order and returns the first match. Names compare after
 * folding only ASCII A to Z to lower case, so every other byte must match exactly.
 */
#include "member_lookup.h"

#include <algorithm>
#include <string>

namespace ov::dispatch_internal {

namespace {
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  // ranges::equal also compares the lengths, so a prefix of a name never counts as a match.
  return std::ranges::equal(a, b, [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

const DispMember* FindByName(const DispInterfaceInfo& info, LPCOLESTR name) {
  if (!name) return nullptr;
  const std::string wanted = Utf16ToUtf8(name);
  auto found = std::ranges::find_if(info.members, [&](const DispMember& m) { return SameName(m.name, wanted); });
  return found == info.members.end() ? nullptr : &*found;
}

const DispMember* FindById(const DispInterfaceInfo& info, DISPID id) {
  auto found = std::ranges::find(info.members, id, &DispMember::id);
  return found == info.members.end() ? nullptr : &*found;
}

}  // namespace ov::dispatch_internal
