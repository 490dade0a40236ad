// The add-in's options in the registry, with the write-back of defaults.
#include "toolkit/addin_options.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/registry.h"
#include "toolkit/vx_format.h"

namespace ov {
namespace {

constexpr DWORD kValueBuffer = 2000;

void store_text(const char* name, const std::string& text) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return;
  RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                 static_cast<DWORD>(text.size() + 1));
  RegCloseKey(key);
}

}  // namespace

// A value longer than the buffer still counts as present: its first 1999
// characters are read (a failed query would read as missing and have the
// default written over the user's value).
std::string read_option_text(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kOptionsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
  DWORD size = 0;
  LONG result = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &size);
  std::vector<BYTE> buffer(static_cast<std::size_t>(size) + 1, 0);
  if (result == ERROR_SUCCESS) result = RegQueryValueExA(key, name, nullptr, nullptr, buffer.data(), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS) return {};
  const char* text = reinterpret_cast<const char*>(buffer.data());
  return std::string(text, strnlen(text, std::min<std::size_t>(size, kValueBuffer - 1)));
}

int read_option_int(const char* name, int default_value) {
  const std::string text = read_option_text(name);
  if (text.empty()) {
    write_option(name, default_value);
    return default_value;
  }
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int>(value);
}

std::string read_option_double(const char* name, double default_value) {
  std::string text = read_option_text(name);
  if (text.empty()) {
    write_option(name, default_value);
    text = vx_format("%.17g", default_value);
  }
  return text;
}

double option_text_to_double(const std::string& text) { return std::strtod(text.substr(0, 99).c_str(), nullptr); }

double read_option_value(const char* name, double default_value) {
  return option_text_to_double(read_option_double(name, default_value));
}

void register_option_defaults() {
  const std::pair<const char*, int> owned[] = {
      {kConvertAnalyticalSurfaces, 0}, {kConvertPlanarSurfaces, 0}, {kUseOLEDMSew, 0},
      {kUseOLEDMReorientate, 1},       {kUseOLEDM2SW, 1},           {kUseDirectBREP, 0}};
  for (const auto& [name, value] : owned)
    if (read_option_text(name).empty()) write_option(name, value);
}

void write_option(const char* name, int value) { store_text(name, vx_format("%i", value)); }
void write_option(const char* name, double value) { store_text(name, vx_format("%.17g", value)); }

}  // namespace ov
