#pragma once
// --models N,... checked against the models the file holds, before any of
// them is converted. ovimport learns them as a user would: from the model
// chooser, shown to the platform's scripted user and cancelled, whose
// transcript lists the entries in the chooser's order (sorted by name).
#include <optional>
#include <string>
#include <vector>

namespace ov::ovimport {

inline constexpr const char* kChooserTitle = "Catia to SOLIDWORKS";
inline constexpr int kChooserList = 1003;

// The chooser's entries as the transcript shows them when it was shown
// ("  list 1003 multiple [\"A\" *\"B\"]"), unquoted; nothing when it was not.
std::optional<std::vector<std::string>> ChooserEntries(const std::vector<std::string>& transcript);

// Why the numbers asked for do not fit the entries, with the entries
// numbered; empty when they all fit.
std::string ChoiceMismatch(const std::vector<int>& asked, const std::vector<std::string>& entries,
                           const std::string& file);

}  // namespace ov::ovimport
