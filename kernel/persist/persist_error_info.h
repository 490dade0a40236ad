#pragma once
// The error information the service leaves with the thread. Every record names
// IOVPersist as the interface and "OVPersist" as the source; the texts are part
// of what clients show and match on, spelling included.
#include <string>
#include <string_view>

#include "platform/guid.h"
#include "platform/wintypes.h"

namespace ov::persist {

inline constexpr std::u16string_view kLoadErrorText = u"A load error occured. Last readable element was ";
inline constexpr std::u16string_view kCannotCreateText = u"Cannot Create ";
inline constexpr std::u16string_view kNoPersistenceText = u"Object don't support persistence";

// Replaces the thread's error information with a record of this description.
void SetPersistErrorInfo(std::u16string_view description);

// Sets the description, then raises hr.
[[noreturn]] void RaiseWithErrorInfo(HRESULT hr, std::u16string_view description);

// The class's registered ProgID; empty when it has none.
std::u16string ProgIdOf(const CLSID& clsid);

}  // namespace ov::persist
