/*
 * Converts GUIDs to and from their 38-character braced hex text, and converts text between UTF-8,
 * UTF-16, Latin-1 and OLE strings. GuidToString builds the form that StringFromGUID2 and
 * StringFromCLSID hand out. All parsing goes through GuidFromString, which checks length and brace
 * before MakeGuid. Malformed UTF-8 and lone surrogates become U+FFFD. Utf16ToUtf8 first measures
 * its output, skipping a leading ASCII run by blocks, then writes into one buffer; Utf8ToTaskMem
 * hands results out in task memory.
 */
#include "platform/guid.h"

#include <algorithm>
#include <cstring>
#include <cstdio>

#include "platform/com.h"

namespace ov {

std::string GuidToString(const GUID& g) {
  // Thirty-two hex digits, four hyphens and two braces make 38 characters, plus the terminator.
  char text[39];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3,
                g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
  return text;
}

bool GuidFromString(std::string_view text, GUID& out) {
  // Only exactly 38 characters opening with a brace reach MakeGuid; its invalid_argument on other
  // bad text becomes false, and out is then left unchanged.
  if (text.size() != 38 || text.front() != '{') return false;
  try {
    out = MakeGuid(text);
    return true;
  } catch (const std::invalid_argument&) {
    return false;
  }
}

std::u16string Utf8ToUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // extra is the count of continuation bytes the lead announces: 110xxxxx one, 1110xxxx two,
    // 11110xxx three; a stray continuation byte or a lead of 0xF8 and up gives -1.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    // i + extra is the index of the sequence's last byte.
    bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) ok = false;
      // For example, E2 82 AC gives 0x2, then (0x2<<6)|0x02 = 0x82, then (0x82<<6)|0x2C = 0x20AC.
      cp = (cp << 6) | (cc & 0x3F);
    }
    // A bad sequence costs one U+FFFD and advances a single byte, so the next byte is tried as a
    // fresh lead.
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    // For example, U+1F600 leaves 0xF600, which splits into a high unit of 0xD800+0x3D = D83D and
    // a low unit of 0xDC00+0x200 = DE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += static_cast<std::size_t>(extra) + 1;
  }
  return out;
}

namespace {

// The code point starting at s[i] and the units it takes; a lone surrogate
// stands for U+FFFD.
char32_t CodePointAt(std::u16string_view s, std::size_t i, std::size_t& units) {
  const char32_t cp = s[i];
  units = 1;
  // Only a high surrogate followed by a low one pairs: D83D DE00 gives 0x10000 + (0x3D<<10) +
  // 0x200 = 0x1F600.
  if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
    units = 2;
    return 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
  }
  return cp >= 0xD800 && cp <= 0xDFFF ? 0xFFFD : cp;
}

// Uses the same ranges PutUtf8 encodes by, so the length Utf16ToUtf8 measures is exactly what it
// later writes.
std::size_t Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

char* PutUtf8(char* at, char32_t cp) {
  if (cp < 0x80) {
    *at++ = static_cast<char>(cp);
  } else if (cp < 0x800) {
    *at++ = static_cast<char>(0xC0 | (cp >> 6));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *at++ = static_cast<char>(0xE0 | (cp >> 12));
    *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    *at++ = static_cast<char>(0xF0 | (cp >> 18));
    *at++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    *at++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    *at++ = static_cast<char>(0x80 | (cp & 0x3F));
  }
  return at;
}

// Texts are ASCII as a rule, and long ones (a whole drawing) are read in
// blocks of a fixed count, loops the compiler turns into vector operations.
constexpr std::size_t kAsciiBlock = 16;

// The length of the ASCII run s starts with, to a block's precision: the
// characters after it are read one by one.
std::size_t AsciiRun(std::u16string_view s) {
  std::size_t i = 0;
  // Only whole blocks are tested; ORing a block's units lets one compare check all 16 of them.
  for (; i + kAsciiBlock <= s.size(); i += kAsciiBlock) {
    char16_t any = 0;
    for (std::size_t k = 0; k < kAsciiBlock; ++k) any |= s[i + k];
    if (any >= 0x80) break;
  }
  // For example, 40 ASCII units give 32, and the caller handles the 8 left over one by one.
  return i;
}

}  // namespace

// Keeps each unit's low byte and writes s.size() bytes from at, returning the end; the caller
// passes only the ASCII run, so nothing is lost.
char* NarrowToLatin1(std::u16string_view s, char* at) {
  std::size_t i = 0;
  for (; i + kAsciiBlock <= s.size(); i += kAsciiBlock) {
    char narrow[kAsciiBlock];  // its own: no store can be taken for the text read
    for (std::size_t k = 0; k < kAsciiBlock; ++k) narrow[k] = static_cast<char>(s[i + k]);
    std::memcpy(at + i, narrow, sizeof narrow);
  }
  for (; i < s.size(); ++i) at[i] = static_cast<char>(s[i]);
  return at + s.size();
}

// Measured first, then written in place: a long text (a whole drawing) is
// made in one allocation, without a check of room per character.
std::string Utf16ToUtf8(std::u16string_view s) {
  const std::size_t ascii = AsciiRun(s);
  std::size_t length = ascii, units = 0;
  // The first pass only measures; units is set either to 1 or by CodePointAt, so a surrogate pair
  // is stepped over as one code point.
  for (std::size_t i = ascii; i < s.size(); i += units)
    length += s[i] < 0x80 ? (units = 1) : Utf8Length(CodePointAt(s, i, units));
  // Sized once from the measurement, so the second pass fills it exactly.
  std::string out(length, '\0');
  char* at = NarrowToLatin1(s.substr(0, ascii), out.data());
  for (std::size_t i = ascii; i < s.size(); i += units) {
    if (s[i] < 0x80) {
      *at++ = static_cast<char>(s[i]);
      units = 1;
    } else {
      at = PutUtf8(at, CodePointAt(s, i, units));
    }
  }
  return out;
}

// Each byte becomes the code unit of the same value, so every input is accepted.
std::u16string Latin1ToUtf16(std::string_view s) {
  std::u16string out(s.size(), u'\0');
  std::transform(s.begin(), s.end(), out.begin(),
                 [](char c) { return static_cast<char16_t>(static_cast<unsigned char>(c)); });
  return out;
}

namespace {
// Counts units up to the terminator; s must not be null.
std::size_t OleLength(LPCOLESTR s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}
}  // namespace

// A null string gives an empty result.
std::string OleToUtf8(LPCOLESTR s) { return s ? Utf16ToUtf8(std::u16string_view(s, OleLength(s))) : std::string(); }

HRESULT Utf8ToTaskMem(const std::string& text, LPOLESTR* out) {
  std::u16string wide = Utf8ToUtf16(text);
  // Leaves room for the terminator; the caller frees the block with CoTaskMemFree, and *out is
  // written only after the allocation succeeds.
  auto* mem = static_cast<LPOLESTR>(CoTaskMemAlloc((wide.size() + 1) * sizeof(OLECHAR)));
  if (!mem) return E_OUTOFMEMORY;
  std::copy(wide.begin(), wide.end(), mem);
  mem[wide.size()] = 0;
  *out = mem;
  return S_OK;
}

}  // namespace ov

int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax) {
  std::string text = ov::GuidToString(rguid);
  // Needs 39 units, the 38 characters plus the terminator; a null or shorter buffer gives 0 and
  // nothing is written.
  if (!lpsz || cchMax < static_cast<int>(text.size()) + 1) return 0;
  for (std::size_t i = 0; i < text.size(); ++i) lpsz[i] = static_cast<OLECHAR>(text[i]);
  lpsz[text.size()] = 0;
  // The count returned includes the terminator, so it is 39.
  return static_cast<int>(text.size()) + 1;
}

HRESULT StringFromCLSID(REFCLSID rclsid, LPOLESTR* lplpsz) {
  if (!lplpsz) return E_INVALIDARG;
  return ov::Utf8ToTaskMem(ov::GuidToString(rclsid), lplpsz);
}

// An IID is a GUID, so the CLSID formatting serves unchanged.
HRESULT StringFromIID(REFIID riid, LPOLESTR* lplpsz) { return StringFromCLSID(riid, lplpsz); }

HRESULT IIDFromString(LPCOLESTR lpsz, IID* lpiid) {
  if (!lpiid) return E_INVALIDARG;
  // Null text gives GUID_NULL and S_OK rather than an error.
  if (!lpsz) {
    *lpiid = GUID_NULL;
    return S_OK;
  }
  return ov::GuidFromString(ov::OleToUtf8(lpsz), *lpiid) ? S_OK : E_INVALIDARG;
}

HRESULT CLSIDFromString(LPCOLESTR lpsz, CLSID* pclsid) {
  if (!pclsid) return E_INVALIDARG;
  if (!lpsz) {
    *pclsid = GUID_NULL;
    return S_OK;
  }
  std::string text = ov::OleToUtf8(lpsz);
  // Braced text must be a well-formed GUID; anything else is looked up as a ProgID, and either
  // failure becomes CO_E_CLASSSTRING.
  if (!text.empty() && text.front() == '{') return ov::GuidFromString(text, *pclsid) ? S_OK : CO_E_CLASSSTRING;
  return CLSIDFromProgID(lpsz, pclsid) == S_OK ? S_OK : CO_E_CLASSSTRING;
}
