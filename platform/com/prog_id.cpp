// Program identifiers. A version-independent ProgID may name its class only
// through CurVer, so the lookup follows CurVer when CLSID is absent.
#include "platform/com.h"
#include "platform/registry_tree.h"

namespace {
constexpr int kMaxCurVerHops = 8;  // a CurVer cycle must not hang the lookup
}

HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, CLSID* lpclsid) {
  if (!lpszProgID || !lpclsid) return E_INVALIDARG;
  *lpclsid = GUID_NULL;
  ov::RegistryTree registry;
  if (ov::ReadRegistry(registry) != ERROR_SUCCESS) return REGDB_E_READREGDB;
  std::string progId = ov::OleToUtf8(lpszProgID);
  for (int hop = 0; hop < kMaxCurVerHops && !progId.empty(); ++hop) {
    std::string key = "HKEY_CLASSES_ROOT\\" + progId;
    if (const ov::RegValue* clsid = registry.FindValue(key + "\\CLSID", ""))
      return ov::GuidFromString(clsid->AsString(), *lpclsid) ? S_OK : CO_E_CLASSSTRING;
    const ov::RegValue* curVer = registry.FindValue(key + "\\CurVer", "");
    if (!curVer) break;
    progId = curVer->AsString();
  }
  return CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
  if (!lplpszProgID) return E_INVALIDARG;
  *lplpszProgID = nullptr;
  ov::RegistryTree registry;
  if (ov::ReadRegistry(registry) != ERROR_SUCCESS) return REGDB_E_READREGDB;
  const ov::RegValue* progId = registry.FindValue("HKEY_CLASSES_ROOT\\CLSID\\" + ov::GuidToString(clsid) + "\\ProgID", "");
  if (!progId || progId->AsString().empty()) return REGDB_E_CLASSNOTREG;
  return ov::Utf8ToTaskMem(progId->AsString(), lplpszProgID);
}
