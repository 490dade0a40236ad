/*
 * Implements the installer's path helpers as string work, passing wildcard matching and existence
 * checks to the platform layer. The directory and file-name splits share SeparatorOf, so a path
 * that uses '/' after its first character splits on '/' only.
 */
#include "install_paths.h"

#include "platform/files.h"

namespace ov::setup {

namespace {
char SeparatorOf(const std::string& path) {
  // A '/' at position 0 alone does not count: "/x\y" splits on '\', while "C:/a/b" splits on '/'.
  return path.size() > 1 && path.find('/', 1) != std::string::npos ? '/' : '\\';
}
}  // namespace

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (name.empty()) return directory;
  // Examples: "C:\" joined with "a" gives "C:\a", and "C:\Prog" joined with "a" gives "C:\Prog\a".
  if (directory.size() >= 2 && directory.back() == '\\') return directory + name;
  return directory + "\\" + name;
}

std::string GetDirectoryPart(const std::string& path) {
  const auto at = path.rfind(SeparatorOf(path));
  // Example: "C:/a/b.txt" gives "C:/a" here and "b.txt" in GetFileNamePart.
  return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string GetFileNamePart(const std::string& path) {
  const auto at = path.rfind(SeparatorOf(path));
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string GetExtension(const std::string& path) {
  const auto at = path.rfind('.');
  // The extension keeps its case, so "A.DLL" gives "DLL", which the lower-case comparisons in
  // WouldRegister do not match.
  return at == std::string::npos ? std::string() : path.substr(at + 1);
}

bool WildcardMatch(const std::string& text, const std::string& pattern) {
  // '?' is passed as an ordinary character, so only '*' is a wildcard.
  return ov::MatchesWildcard(text, pattern, /*questionMark=*/false);
}

bool FileExists(const std::string& path) { return ov::PathExists(path); }

bool IsDirectory(const std::string& path) { return ov::IsDirectoryPath(path); }

std::string UpperCase(std::string text) {
  for (char& c : text) {
    // Only a to z change, and every other byte stays as it is, so the result does not depend on
    // the locale.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

bool StaysInside(const std::string& relativePath) {
  // Rejects a leading separator and any colon, which also covers a drive-relative path such as
  // "C:x".
  if (relativePath.empty() || relativePath[0] == '\\' || relativePath[0] == '/') return false;
  if (relativePath.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  // The <= lets the last segment, which ends at the string's end, be checked; start then passes
  // the size and the loop ends.
  while (start <= relativePath.size()) {
    auto end = relativePath.find_first_of("\\/", start);
    if (end == std::string::npos) end = relativePath.size();
    // Only a segment that is exactly ".." fails: "..\a" and "a/.." are rejected, while "..a",
    // "a.." and the empty segment of "a\\b" pass.
    if (relativePath.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace ov::setup
