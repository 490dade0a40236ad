#pragma once
// Why a file the server loaded gave no solid, or was given no model, in the words a user needs: a
// file cut short is said to be so, with the tail tool that shows its end.
#include <filesystem>
#include <string>

namespace ov::ovimport {

// The words after "nothing made of FILE: ".
std::string WhyNoSolid(const std::filesystem::path& file);
// For a file the server converted nothing of (Load's S_FALSE) though it
// looks like a CATIA file: cut short, or none of its models chosen.
std::string WhyRefused(const std::filesystem::path& file);

}  // namespace ov::ovimport
