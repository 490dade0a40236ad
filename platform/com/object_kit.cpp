/*
 * Gives ComError a printable message and implements QueryInterface over an interface table.
 * IUnknown maps to the first entry and any other IID to the first entry whose iid matches. The
 * found entry's cast function turns the object into the interface pointer, which is AddRef'd
 * before it is returned.
 */
#include <cstdio>

#include "platform/com_object.h"

namespace ov {

const char* ComError::what() const noexcept {
  thread_local char text[40];
  std::snprintf(text, sizeof text, "COM error 0x%08X", static_cast<unsigned>(hr_));
  return text;
}

HRESULT QueryInterfaceFromTable(void* object, std::span<const InterfaceEntry> table, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (table.empty()) return E_NOINTERFACE;
  const InterfaceEntry* found = riid == IID_IUnknown ? &table.front() : nullptr;
  for (std::size_t i = 0; !found && i < table.size(); ++i)
    if (*table[i].iid == riid) found = &table[i];
  if (!found) return E_NOINTERFACE;
  auto* itf = static_cast<IUnknown*>(found->cast(object));
  itf->AddRef();
  *ppv = itf;
  return S_OK;
}

}  // namespace ov
