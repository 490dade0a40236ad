// Element names: their order in a directory and the names a caller may use.
#include <locale.h>

#include <clocale>
#include <cwctype>

#include "cfb_format.h"
#include "element_tree.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {
namespace {

// The Unicode simple upper-case mapping that orders names, taken from the C
// library's UTF-8 locale; without that locale only ASCII letters fold.
class UpperCase {
 public:
  UpperCase() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
  ~UpperCase() {
    if (locale_) freelocale(locale_);
  }
  UpperCase(const UpperCase&) = delete;
  UpperCase& operator=(const UpperCase&) = delete;

  char16_t operator()(char16_t c) const {
    if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 0x20) : c;
    if (!locale_ || (c >= 0xD800 && c <= 0xDFFF)) return c;  // a surrogate half maps to itself
    auto upper = towupper_l(static_cast<wint_t>(c), locale_);
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
  }

 private:
  locale_t locale_;
};

const UpperCase& Upper() {
  static const UpperCase upper;
  return upper;
}

}  // namespace

int CompareNames(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const UpperCase& upper = Upper();
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = upper(a[i]);
    char16_t y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::u16string_view CheckLookupName(const OLECHAR* name) {
  if (!name) throw ComError(STG_E_INVALIDNAME);
  std::u16string_view text(name);
  if (text.empty() || text.size() > cfb::kMaxNameChars) throw ComError(STG_E_INVALIDNAME);
  return text;
}

std::u16string CheckNewName(const OLECHAR* name) {
  std::u16string_view text = CheckLookupName(name);
  if (text.find_first_of(u"/\\:!") != std::u16string_view::npos) throw ComError(STG_E_INVALIDNAME);
  return std::u16string(text);
}

}  // namespace ov::stg
