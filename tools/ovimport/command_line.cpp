/*
 * Turns ovimport's argument list into a Request in two passes: a first scan answers a help-only
 * request when --help or -h appears anywhere, then a left-to-right pass fills the options and the
 * one file name. --out and --models each take the next argument, and a later use replaces an
 * earlier one. Any bad argument stops the parse at once, sets error and returns nothing.
 */
#include "command_line.h"

#include <charconv>
#include <string_view>

namespace ov::ovimport {
namespace {

// "N,N,..." with every N a positive number, at most once each.
bool ParseModels(std::string_view text, std::vector<int>& models) {
  while (!text.empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    int value = 0;
    const auto [end, failed] = std::from_chars(item.data(), item.data() + item.size(), value);
    // The whole item must be read, so "2x", "0" and the empty item between ",," are refused, as is
    // a number too large for int.
    if (failed != std::errc() || end != item.data() + item.size() || value < 1) return false;
    for (const int seen : models)
      if (seen == value) return false;
    models.push_back(value);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
    // A trailing comma, as in "1,2,", is refused rather than ignored.
    if (text.empty()) return false;
  }
  // Reached only for an empty value.
  return false;
}

}  // namespace

std::optional<Request> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Request request;
  // Asked for help, the user gets it whatever else the line holds.
  for (const std::string& arg : args)
    if (arg == "--help" || arg == "-h") {
      request.help = true;
      return request;
    }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool hasValue = i + 1 < args.size();
    if (arg == "--out" || arg == "--models") {
      if (!hasValue) {
        error = arg + " needs a value";
        return std::nullopt;
      }
      const std::string& value = args[++i];
      if (arg == "--out") {
        request.outFolder = value;
      } else if (value == "all") {
        request.allModels = true;
        request.models.clear();
      } else if (request.allModels = false, request.models.clear(); !ParseModels(value, request.models)) {
        error = "--models takes all or model numbers as the chooser lists them (1,3)";
        return std::nullopt;
      }
    } else if (arg == "--verbose") {
      request.verbose = true;
    } else if (arg.starts_with("--") || !request.file.empty()) {
      error = "unexpected " + arg;
      return std::nullopt;
    } else {
      request.file = arg;
    }
  }
  if (request.file.empty()) {
    error = "no file named";
    return std::nullopt;
  }
  return request;
}

}  // namespace ov::ovimport
