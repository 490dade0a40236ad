#pragma once
// The search for a directory that already holds an installed file.
#include <functional>
#include <string>

namespace ov::setup {

// Called before each directory entry is looked at; true stops the search.
using SearchPump = std::function<bool()>;

// True when root\name exists (name may hold wildcards), with output = root;
// else depth first through root's subdirectories, leaving out the one whose
// upper-case full path equals skipDirectory.
bool FindExistingInstallation(const std::string& root, const std::string& name, std::string& output,
                              const std::string& skipDirectory, const SearchPump& pump);

// Dispatches the pending window messages; a quit message is posted again with
// exit code 1. Always false: the search goes on.
bool PumpMessages();

}  // namespace ov::setup
