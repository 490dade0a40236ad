#pragma once
// The registry as one text file in .reg format (REGEDIT4 header, UTF-8).
// Its path is OV_REGISTRY, else $XDG_CONFIG_HOME/orvane/registry.reg, else
// ~/.config/orvane/registry.reg. Every write reads the file, changes it and
// replaces it atomically under an exclusive lock, so processes can share it.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/export.h"
#include "platform/wintypes.h"

namespace ov {

struct RegValue {
  DWORD type = 0;  // REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ or another type
  std::vector<BYTE> data;  // raw bytes as RegQueryValueExA returns them (strings with their zero)

  static RegValue String(std::string_view text, DWORD type = 1 /*REG_SZ*/);
  static RegValue Dword(DWORD value);
  // REG_MULTI_SZ: each string with its zero, then the closing zero.
  static RegValue MultiString(const std::vector<std::string>& texts);
  // The text of a string value up to its first zero (its whole data when it has none).
  std::string AsString() const;
  bool operator==(const RegValue&) const = default;
};

// An in-memory registry. Paths are backslash-separated and start with a root
// name: HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS
// (or HKCR, HKCU, HKLM, HKU). Key and value names compare without letter case
// and keep the case they were created with. The value name "" is the default value.
// The roots always exist and cannot be deleted. Key names are not empty and hold
// no backslash; no name holds CR or LF (it could not be written as one line).
// Queries answer false / nullptr / nothing for a bad path; changes throw
// std::invalid_argument for a bad path or name and leave the tree as it was.
// Copies share their contents until one of them changes, so copying is cheap.
class OV_PLATFORM_API RegistryTree {
 public:
  RegistryTree();
  ~RegistryTree();
  RegistryTree(const RegistryTree&);
  RegistryTree& operator=(const RegistryTree&);
  RegistryTree(RegistryTree&&) noexcept;
  RegistryTree& operator=(RegistryTree&&) noexcept;

  bool KeyExists(std::string_view path) const;
  // Creates the key and its missing parents; true when the key was new.
  bool CreateKey(std::string_view path);
  // Removes the key with all its subkeys; false when it did not exist.
  bool DeleteKey(std::string_view path);
  void SetValue(std::string_view path, std::string_view name, RegValue value);  // creates the key
  void SetString(std::string_view path, std::string_view name, std::string_view text);
  const RegValue* FindValue(std::string_view path, std::string_view name) const;
  bool DeleteValue(std::string_view path, std::string_view name);
  // In the order they were created.
  std::vector<std::string> SubKeys(std::string_view path) const;
  std::vector<std::pair<std::string, RegValue>> Values(std::string_view path) const;

  // .reg text. Apply applies the text to this tree ([-KEY] and "name"=- delete);
  // on a malformed text it throws RegFormatError naming the line and leaves
  // this tree unchanged.
  void Apply(std::string_view regText);
  // The subtree at path (the whole tree when path is empty) as REGEDIT4 text;
  // only the header when the key does not exist.
  std::string Export(std::string_view path = {}) const;

  // The same keys and values with the same names (letter case included) in the same order.
  bool operator==(const RegistryTree&) const;

 private:
  struct Impl;
  const Impl& Read() const;
  Impl& Write();  // unshares the contents first
  std::shared_ptr<Impl> impl_;  // null while empty
};

// A malformed .reg text: what() is "line N: message".
class OV_PLATFORM_API RegFormatError : public std::exception {
 public:
  RegFormatError(int line, std::string message);
  const char* what() const noexcept override { return text_.c_str(); }
  int line() const { return line_; }  // 1-based
  const std::string& message() const { return message_; }  // without the line

 private:
  int line_;
  std::string message_;
  std::string text_;
};

OV_PLATFORM_API std::string RegistryFilePath();
// Reads the current file. A missing file is an empty registry. Writers replace
// the file by renaming, so a reader always sees one whole version without
// locking; the parsed file is kept while its identity (device, inode, size,
// modification time) stays the same. ERROR_REGISTRY_CORRUPT (with *error set to
// "PATH: line N: message") for a broken file; out is unchanged on failure.
OV_PLATFORM_API LONG ReadRegistry(RegistryTree& out, std::string* error = nullptr);
// The same without a copy, for the hot paths that read the registry at every
// call (activation): the parsed version itself, which never changes. While the
// file stays at one version every call answers the same object, so whatever a
// caller derives from it may be kept for as long as the pointer stays the same.
// The file is not looked at while the count that writers keep beside it
// (EditRegistry, in any process) is unchanged: their changes are seen by the
// next call, a change made by other means (an editor) within a second.
OV_PLATFORM_API LONG ReadSharedRegistry(std::shared_ptr<const RegistryTree>& out, std::string* error = nullptr);
// Runs edit over the current contents under the exclusive lock, then writes the
// result to a temporary file and renames it over the registry file (nothing is
// written when the edit changed nothing). A broken file is not touched: the edit
// does not run and ERROR_REGISTRY_CORRUPT is answered. When edit throws, nothing
// is written and the exception goes on to the caller. ERROR_CANTWRITE when the
// file cannot be written (*error says why). The lock is held while edit runs, so
// edit must not write to the registry itself (EditRegistry, RegSetValueExA ...):
// that would wait for itself.
OV_PLATFORM_API LONG EditRegistry(const std::function<void(RegistryTree&)>& edit, std::string* error = nullptr);

}  // namespace ov
