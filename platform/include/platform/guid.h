#pragma once
// The 16-byte GUID, its text forms and its constant form in code.
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/export.h"
#include "platform/wintypes.h"

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

constexpr GUID GUID_NULL{};
constexpr IID IID_NULL{};

namespace ov {

namespace guid_detail {
constexpr unsigned HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
  throw std::invalid_argument("GUID text holds a character that is not a hex digit");
}
constexpr unsigned long long Hex(std::string_view s, std::size_t at, std::size_t digits) {
  unsigned long long v = 0;
  for (std::size_t i = 0; i < digits; ++i) v = v * 16 + HexDigit(s[at + i]);
  return v;
}
}  // namespace guid_detail

// Parses "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", braced or not. In a constant
// expression a malformed text is a compile error.
constexpr GUID MakeGuid(std::string_view text) {
  using guid_detail::Hex;
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
    throw std::invalid_argument("GUID text is not of the form XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX");
  GUID g{};
  g.Data1 = static_cast<DWORD>(Hex(text, 0, 8));
  g.Data2 = static_cast<WORD>(Hex(text, 9, 4));
  g.Data3 = static_cast<WORD>(Hex(text, 14, 4));
  g.Data4[0] = static_cast<BYTE>(Hex(text, 19, 2));
  g.Data4[1] = static_cast<BYTE>(Hex(text, 21, 2));
  for (std::size_t i = 0; i < 6; ++i) g.Data4[2 + i] = static_cast<BYTE>(Hex(text, 24 + 2 * i, 2));
  return g;
}

// Braced upper-case text, as Windows prints it: {122EA2AB-61B7-11D0-83B1-444553540000}.
OV_PLATFORM_API std::string GuidToString(const GUID& g);
// Accepts the braced form only, any letter case; false on anything else.
OV_PLATFORM_API bool GuidFromString(std::string_view text, GUID& out);

// UTF-8 <-> UTF-16 for OLECHAR text. Invalid sequences become U+FFFD.
OV_PLATFORM_API std::u16string Utf8ToUtf16(std::string_view text);
OV_PLATFORM_API std::string Utf16ToUtf8(std::u16string_view text);
// UTF-16 text whose characters are all below U+0100 written as ISO 8859-1
// (one byte each, the character's number) at `at`; returns the end written.
OV_PLATFORM_API char* NarrowToLatin1(std::u16string_view text, char* at);
// ISO 8859-1 (Latin-1) -> UTF-16: every byte is the character of that number.
OV_PLATFORM_API std::u16string Latin1ToUtf16(std::string_view text);
// A zero-terminated OLECHAR string (null reads as empty) as UTF-8.
OV_PLATFORM_API std::string OleToUtf8(LPCOLESTR text);

// The interface identifier that belongs to an interface type.
template <class I>
struct InterfaceTraits;

template <class I>
constexpr const IID& IidOf() {
  return InterfaceTraits<I>::iid;
}

struct GuidHash {
  std::size_t operator()(const GUID& g) const noexcept {
    std::string_view bytes(reinterpret_cast<const char*>(&g), sizeof g);
    return std::hash<std::string_view>{}(bytes);
  }
};

}  // namespace ov

// Declares IID_<I> and ties it to the interface type I.
#define OV_DECLARE_IID(I, text)                  \
  inline constexpr IID IID_##I = ov::MakeGuid(text); \
  template <>                                    \
  struct ov::InterfaceTraits<I> {                \
    static constexpr const IID& iid = IID_##I;   \
  }

// Ties an already declared IID_<I> to the interface type I.
#define OV_BIND_IID(I)                         \
  template <>                                  \
  struct ov::InterfaceTraits<I> {              \
    static constexpr const IID& iid = IID_##I; \
  }

// Declares CLSID_<C>.
#define OV_DECLARE_CLSID(C, text) inline constexpr CLSID CLSID_##C = ov::MakeGuid(text)

// Text conversion with the Windows signatures.
OV_PLATFORM_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
OV_PLATFORM_API HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz);
OV_PLATFORM_API HRESULT StringFromIID(REFIID rclsid, LPOLESTR* lplpsz);
OV_PLATFORM_API HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid);
// Also takes a program identifier, as on Windows.
OV_PLATFORM_API HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid);
