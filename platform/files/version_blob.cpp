/*
 * Writes and finds a file version embedded in a binary as a marker followed by two little-endian
 * DWORDs, most significant first. MakeVersionBlob builds that layout. ReadFileVersion reads a
 * whole file and decodes the first occurrence, and PlatformVersion decodes the blob compiled into
 * this library.
 */
#include <fstream>

#include "platform/files.h"

namespace {

// The platform's own version, where a reader of the binary finds it.
[[gnu::used]] const unsigned char kPlatformBlob[] = {'O', 'V', '-', 'V', 'E', 'R', 'S', 'I', 'O', 'N', '-', 'B',
                                                     'L', 'O', 'B', 0,   0,   0,   1,   0,   1,   0,   0,   0};

// Spelled shifted by one so that the searching code holds no copy of the marker
// that a search of this very library would find first.
std::string Marker() {
  std::string marker = "PW.WFSTJPO.CMPC";
  for (char& c : marker) c = static_cast<char>(c - 1);
  // The trailing NUL is part of the marker, so a match must be followed by a zero byte.
  marker.push_back('\0');
  return marker;
}

void PutDword(std::string& out, DWORD value) {
  // Least significant byte first; GetDword reverses this.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

DWORD GetDword(const std::string& in, std::size_t at) {
  DWORD value = 0;
  // Walks from the highest byte down, so the byte at at+3 ends up in the top eight bits. The
  // caller must keep at+4 within the string.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(in[at + static_cast<std::size_t>(i)]);
  return value;
}

}  // namespace

namespace ov {

std::string MakeVersionBlob(const FileVersion& version) {
  std::string blob = Marker();
  PutDword(blob, version.mostSignificant);
  PutDword(blob, version.leastSignificant);
  return blob;
}

std::optional<std::string> ReadFileBytes(const std::string& windowsPath) {
  // Missing paths and directories give nullopt.
  if (!PathExists(windowsPath) || IsDirectoryPath(windowsPath)) return std::nullopt;
  const auto host = HostPath(windowsPath);
  std::ifstream in(*host, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const auto size = in.tellg();
  // tellg returns -1 when the size cannot be found.
  if (size < 0) return std::nullopt;
  std::string content(static_cast<std::size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(content.data(), size)) return std::nullopt;
  return content;
}

std::optional<FileVersion> ReadFileVersion(const std::string& windowsPath) {
  const auto bytes = ReadFileBytes(windowsPath);
  if (!bytes) return std::nullopt;
  const std::string& content = *bytes;
  const std::string marker = Marker();
  const auto at = content.find(marker);
  // All eight version bytes must follow the marker; a cut blob gives nullopt.
  if (at == std::string::npos || at + marker.size() + 8 > content.size()) return std::nullopt;
  return FileVersion{GetDword(content, at + marker.size()), GetDword(content, at + marker.size() + 4)};
}

FileVersion PlatformVersion() {
  // Reads the two DWORDs at offsets 16 and 20 of kPlatformBlob directly, without searching.
  const std::string blob(reinterpret_cast<const char*>(kPlatformBlob), sizeof kPlatformBlob);
  return FileVersion{GetDword(blob, 16), GetDword(blob, 20)};
}

}  // namespace ov
