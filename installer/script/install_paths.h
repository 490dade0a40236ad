#pragma once
// The path helpers the whole installer uses. Paths are Windows strings; only
// FileExists and IsDirectory look at the file system.
#include <string>

namespace ov::setup {

// name when directory is empty, directory when name is empty, else the two
// with one backslash between them (none added after a directory of two or
// more characters that ends with one).
std::string JoinPath(const std::string& directory, const std::string& name);
// The text before the last separator ('/' when the path holds one after its
// first character, else '\'); empty when there is none.
std::string GetDirectoryPart(const std::string& path);
// The text after the last separator (same rule); the whole path without one.
std::string GetFileNamePart(const std::string& path);
// The text after the last '.'; empty when there is none.
std::string GetExtension(const std::string& path);
// '*' matches any run; every other character matches itself but for the case
// of an ASCII letter.
bool WildcardMatch(const std::string& text, const std::string& pattern);
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// ASCII letters in upper case.
std::string UpperCase(std::string text);
// True when a relative path stays inside the directory it is joined to: not
// absolute, no drive, no ".." name.
bool StaysInside(const std::string& relativePath);

}  // namespace ov::setup
