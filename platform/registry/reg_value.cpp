/*
 * Builds RegValue data in registry byte layouts: a string with one trailing zero byte, a DWORD as
 * little-endian bytes, and a multi-string as zero-terminated entries plus a final zero; AsString
 * reads text back up to the first zero.
 */
#include <algorithm>

#include "platform/byte_order.h"
#include "platform/registry.h"
#include "platform/registry_tree.h"

namespace ov {

RegValue RegValue::String(std::string_view text, DWORD type) {
  RegValue value{type, {text.begin(), text.end()}};
  value.data.push_back(0);
  return value;
}

RegValue RegValue::Dword(DWORD number) {
  RegValue value{REG_DWORD, std::vector<BYTE>(sizeof(DWORD))};
  StoreLE<DWORD>(value.data, 0, number);
  return value;
}

RegValue RegValue::MultiString(const std::vector<std::string>& texts) {
  RegValue value{REG_MULTI_SZ, {}};
  for (const std::string& text : texts) {
    value.data.insert(value.data.end(), text.begin(), text.end());
    value.data.push_back(0);
  }
  // Ends the list, so {"a","b"} gives a\0b\0\0, and an empty list gives one zero byte.
  value.data.push_back(0);
  return value;
}

// Data without any zero byte is returned whole.
std::string RegValue::AsString() const { return {data.begin(), std::find(data.begin(), data.end(), BYTE{0})}; }

}  // namespace ov
