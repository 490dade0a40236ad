// BSTR: a block holding a 4-byte byte length, the text, and a zero OLECHAR.
// Callers receive a pointer to the text, so the length sits just before it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "platform/oleauto.h"

namespace {

constexpr std::size_t kPrefix = sizeof(UINT);
constexpr std::size_t kMaxBytes = std::numeric_limits<UINT>::max() - kPrefix - 2 * sizeof(OLECHAR);

unsigned char* BlockOf(BSTR text) { return reinterpret_cast<unsigned char*>(text) - kPrefix; }

// A zero-filled string of `bytes` bytes. An odd count still gets a whole zero
// OLECHAR after the last byte, so the text is terminated for any reader.
BSTR Allocate(std::size_t bytes) {
  if (bytes > kMaxBytes) return nullptr;
  std::size_t padded = bytes + (bytes & 1u);
  auto* block = static_cast<unsigned char*>(std::calloc(1, kPrefix + padded + sizeof(OLECHAR)));
  if (!block) return nullptr;
  auto length = static_cast<UINT>(bytes);
  std::memcpy(block, &length, kPrefix);
  return reinterpret_cast<BSTR>(block + kPrefix);
}

BSTR AllocateChars(const OLECHAR* text, std::size_t count) {
  BSTR fresh = Allocate(count * sizeof(OLECHAR));
  if (fresh && text) std::memcpy(fresh, text, count * sizeof(OLECHAR));
  return fresh;
}

}  // namespace

BSTR SysAllocString(const OLECHAR* psz) {
  if (!psz) return nullptr;
  return AllocateChars(psz, std::char_traits<OLECHAR>::length(psz));
}

BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui) { return AllocateChars(strIn, ui); }

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
  BSTR fresh = Allocate(len);
  if (fresh && psz) std::memcpy(fresh, psz, len);
  return fresh;
}

// The new string is built before the old one is freed, because psz may point
// into *pbstr.
INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len) {
  if (!pbstr) return FALSE;
  BSTR fresh = AllocateChars(psz, len);
  if (!fresh) return FALSE;
  // Without new text the old text is kept, as reallocating the block would.
  if (!psz && *pbstr) {
    std::size_t kept = std::min<std::size_t>(len, SysStringLen(*pbstr));
    std::memcpy(fresh, *pbstr, kept * sizeof(OLECHAR));
  }
  SysFreeString(*pbstr);
  *pbstr = fresh;
  return TRUE;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
  static constexpr OLECHAR kEmpty[] = u"";
  if (!psz) psz = kEmpty;
  if (!pbstr) return FALSE;
  std::size_t length = std::char_traits<OLECHAR>::length(psz);
  if (length * sizeof(OLECHAR) > kMaxBytes) return FALSE;
  return SysReAllocStringLen(pbstr, psz, static_cast<UINT>(length));
}

void SysFreeString(BSTR bstrString) {
  if (bstrString) std::free(BlockOf(bstrString));
}

UINT SysStringByteLen(BSTR bstr) {
  if (!bstr) return 0;
  UINT length = 0;
  std::memcpy(&length, BlockOf(bstr), kPrefix);
  return length;
}

UINT SysStringLen(BSTR pbstr) { return SysStringByteLen(pbstr) / UINT{sizeof(OLECHAR)}; }
