#pragma once
// Add-in options set for one run of the host (cadhost --option NAME=VALUE):
// the run reads and writes a private copy of the user's registry file, with
// the options set in it, so the user's file stays as it was whatever the run
// writes. The copy goes when the object does.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ov::host {

// "NAME=VALUE" split at its first '='; false when there is no name.
bool ParseOptionSetting(const std::string& text, std::pair<std::string, std::string>& setting);

class RunOptions {
 public:
  // Must come before anything writes the registry in this process. Each
  // setting is stored under each key (below HKEY_CURRENT_USER).
  RunOptions(const std::vector<std::string>& keys, const std::vector<std::pair<std::string, std::string>>& settings);
  ~RunOptions();
  RunOptions(const RunOptions&) = delete;
  RunOptions& operator=(const RunOptions&) = delete;

  // The value stored under `from` moves to `to` under every key: an add-in
  // spells the option's name its own way.
  void Rename(const std::string& from, const std::string& to);

  // Empty when every setting was stored; else why not.
  const std::string& error() const { return error_; }

 private:
  std::vector<std::string> keys_;
  std::vector<std::pair<std::string, std::string>> settings_;
  std::filesystem::path folder_;
  std::string error_;
};

}  // namespace ov::host
