#pragma once
// Names in registry paths: the four root keys, key-name validity and the
// letter-case rule that every lookup shares.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov::reg {

enum class Root { ClassesRoot, CurrentUser, LocalMachine, Users };
constexpr int kRootCount = 4;

// The full or the short root name in any letter case (HKEY_CLASSES_ROOT, HKCR ...).
std::optional<Root> ParseRoot(std::string_view name);
std::string_view RootName(Root root);  // the full form, as exports write it

// Names compare with ASCII case folding only, as the registry has always done
// for the names this system writes.
bool SameName(std::string_view a, std::string_view b);

// A key name is one path element: not empty, no backslash. Names must also stay
// on one line of the registry file, so neither kind of name holds CR or LF.
bool IsKeyName(std::string_view name);
bool IsValueName(std::string_view name);

// Paths go no deeper than Windows allows, which also bounds every walk of a tree.
constexpr std::size_t kMaxKeyDepth = 512;

// A path split into its root and its key names (views into the path).
struct KeyPath {
  Root root;
  std::vector<std::string_view> names;
};
// nullopt for an unknown root, an empty name (two backslashes in a row, or one
// at the end), a name with a line break or a path deeper than kMaxKeyDepth;
// *problem then says which, as in "unknown root key 'X'".
std::optional<KeyPath> SplitPath(std::string_view path, std::string* problem = nullptr);
// Whether SplitPath takes path, answered without splitting it.
bool IsKeyPath(std::string_view path);

}  // namespace ov::reg
