#pragma once
// The libraries through which a script adds keywords of its own. Each exports
// data cells named OVSetupExtIni, OVSetupExt and OVSetupExtEnd that hold
// pointers to C functions:
//   int ini(int);  int end(int);                      called with 0
//   int ext(const char* keyword, const char* rest, int, int);  nonzero low byte: handled
#include <string>
#include <vector>

#include "platform/wintypes.h"

namespace ov::setup {

class ExtensionTable {
 public:
  static constexpr std::size_t kCapacity = 10;
  enum class LoadResult { Loaded, Failed, Full };

  ExtensionTable() = default;
  ~ExtensionTable();  // unloads what is left, without calling OVSetupExtEnd
  ExtensionTable(const ExtensionTable&) = delete;
  ExtensionTable& operator=(const ExtensionTable&) = delete;

  // Loads the library (the system's search applies to a bare name) and calls
  // its OVSetupExtIni.
  LoadResult Load(const std::string& name);
  // Offers the line to each library in load order until one handles it.
  bool Offer(const std::string& keyword, const std::string& rest);
  // Calls each library's OVSetupExtEnd in load order and unloads it.
  void EndAll();
  std::size_t Count() const { return modules_.size(); }

 private:
  std::vector<HMODULE> modules_;
};

}  // namespace ov::setup
