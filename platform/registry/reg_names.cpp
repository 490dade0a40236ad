/*
 * Maps root key names to the Root enumeration, compares registry names with ASCII case folding and
 * checks key paths against the naming rules. SplitPath and IsKeyPath walk a path the same way, one
 * backslash-separated element after the root at a time. SplitPath keeps views of the elements and
 * says why it refuses a path; IsKeyPath only answers yes or no.
 */
#include "reg_names.h"

#include <array>
#include <string>

namespace ov::reg {
namespace {

struct RootNames {
  Root root;
  std::string_view full;
  std::string_view brief;
};

// The entries are listed in enum order, so RootName can index the array by the enum's value.
constexpr std::array<RootNames, kRootCount> kRoots{{
    {Root::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {Root::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {Root::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {Root::Users, "HKEY_USERS", "HKU"},
}};

// Only ASCII A to Z fold; every other byte, including those of UTF-8 letters, must match exactly.
char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::optional<Root> ParseRoot(std::string_view name) {
  for (const RootNames& r : kRoots)
    if (SameName(name, r.full) || SameName(name, r.brief)) return r.root;
  return std::nullopt;
}

std::string_view RootName(Root root) { return kRoots[static_cast<int>(root)].full; }

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const char* p = a.data();
  const char* q = b.data();
  for (const char* end = p + a.size(); p != end; ++p, ++q)
    if (*p != *q && Fold(*p) != Fold(*q)) return false;
  return true;
}

bool IsValueName(std::string_view name) { return name.find_first_of("\r\n") == std::string_view::npos; }

bool IsKeyName(std::string_view name) {
  return !name.empty() && name.find('\\') == std::string_view::npos && IsValueName(name);
}

std::optional<KeyPath> SplitPath(std::string_view path, std::string* problem) {
  auto refuse = [&](std::string why) -> std::optional<KeyPath> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  // For a bare root, find gives npos and substr takes the whole path as the root name, so "HKCU"
  // splits into CurrentUser with no names.
  std::size_t end = path.find('\\');
  std::string_view rootName = path.substr(0, end);
  auto root = ParseRoot(rootName);
  if (!root) return refuse("unknown root key '" + std::string(rootName) + "'");
  KeyPath result{*root, {}};
  while (end != std::string_view::npos) {
    std::size_t start = end + 1;
    end = path.find('\\', start);
    std::string_view name = path.substr(start, end == std::string_view::npos ? end : end - start);
    if (name.empty()) return refuse("empty key name in '" + std::string(path) + "'");
    if (!IsKeyName(name)) return refuse("line break in the key name '" + std::string(name) + "'");
    // The check runs before the push, so a path of exactly kMaxKeyDepth names is accepted and one
    // name more is refused.
    if (result.names.size() == kMaxKeyDepth)
      return refuse("key path deeper than " + std::to_string(kMaxKeyDepth) + " levels");
    result.names.push_back(name);
  }
  return result;
}

bool IsKeyPath(std::string_view path) {
  std::size_t end = path.find('\\');
  if (!ParseRoot(path.substr(0, end))) return false;
  std::size_t depth = 0;
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = path.find('\\', start);
    // An empty name fails here through IsKeyName, where SplitPath checks for it separately to
    // report it.
    if (!IsKeyName(path.substr(start, end == std::string_view::npos ? end : end - start))) return false;
    // depth counts the names before this one, so, as in SplitPath, name number kMaxKeyDepth + 1 is
    // the first refused.
    if (depth++ == kMaxKeyDepth) return false;
  }
  return true;
}

}  // namespace ov::reg
