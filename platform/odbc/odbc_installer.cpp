/*
 * Adds, reconfigures or removes ODBC data sources in the registry and reports the last failure to
 * the calling thread. SQLConfigDataSource picks the current-user or local-machine root from the
 * request, parses the attributes, then writes or deletes two places: a value naming the driver in
 * the "ODBC Data Sources" list, and a subkey of the data source's own holding its attributes.
 * Every failure goes through Fail into a per-thread record, which SQLInstallerError reads back.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/odbcinst.h"
#include "platform/registry.h"

namespace {

constexpr const char* kDataSources = "SOFTWARE\\ODBC\\ODBC.INI";

struct InstallerError {
  DWORD code = 0;
  std::string message;
};
// Per thread, so one thread's failure is not overwritten by another thread's call.
thread_local InstallerError lastError;

// Returns FALSE so that callers can return its result directly.
BOOL Fail(DWORD code, std::string message) {
  lastError = {code, std::move(message)};
  return FALSE;
}

bool SetString(HKEY root, const std::string& subKey, const std::string& name, const std::string& value) {
  HKEY key = nullptr;
  if (RegCreateKeyExA(root, subKey.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  // The length counts the terminating null, as REG_SZ data needs it.
  const LONG result = RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                     static_cast<DWORD>(value.size() + 1));
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// A name that stays one key below the list: no separator, not empty.
bool ValidName(const std::string& name) { return !name.empty() && name.find('\\') == std::string::npos; }

}  // namespace

BOOL SQLConfigDataSource(HWND, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes) {
  // Cleared on entry, so after a success SQLInstallerError answers SQL_NO_DATA.
  lastError = {};
  HKEY root = nullptr;
  bool remove = false;
  switch (fRequest) {
    case ODBC_ADD_DSN:
    case ODBC_CONFIG_DSN:
      root = HKEY_CURRENT_USER;
      break;
    case ODBC_REMOVE_DSN:
      root = HKEY_CURRENT_USER;
      remove = true;
      break;
    case ODBC_ADD_SYS_DSN:
    case ODBC_CONFIG_SYS_DSN:
      root = HKEY_LOCAL_MACHINE;
      break;
    case ODBC_REMOVE_SYS_DSN:
      root = HKEY_LOCAL_MACHINE;
      remove = true;
      break;
    default:
      return Fail(ODBC_ERROR_INVALID_REQUEST_TYPE, "invalid request type");
  }
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string dsn;
  // The attributes are null-separated strings ended by an empty one; a null pointer gives none.
  // For example, "DSN=a\0Server=b\0\0" gives two pairs and the name "a". A repeated DSN keeps the
  // last one.
  for (const char* at = lpszAttributes; at && *at; at += std::strlen(at) + 1) {
    const std::string text(at);
    const auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0) return Fail(ODBC_ERROR_INVALID_KEYWORD_VALUE, "bad attribute " + text);
    attributes.emplace_back(text.substr(0, equals), text.substr(equals + 1));
    if (attributes.back().first == "DSN") dsn = attributes.back().second;
  }
  if (!ValidName(dsn)) return Fail(ODBC_ERROR_INVALID_NAME, "invalid data source name \"" + dsn + "\"");
  const std::string list = std::string(kDataSources) + "\\ODBC Data Sources";
  const std::string key = std::string(kDataSources) + "\\" + dsn;
  if (remove) {
    HKEY sources = nullptr;
    // Dropping the list entry is best effort; only a missing data source key makes removal fail.
    if (RegOpenKeyExA(root, list.c_str(), 0, KEY_SET_VALUE, &sources) == ERROR_SUCCESS) {
      RegDeleteValueA(sources, dsn.c_str());
      RegCloseKey(sources);
    }
    if (RegDeleteTreeA(root, key.c_str()) != ERROR_SUCCESS) return Fail(ODBC_ERROR_INVALID_NAME, "no data source " + dsn);
    return TRUE;
  }
  const std::string driver = lpszDriver ? lpszDriver : "";
  if (driver.empty()) return Fail(ODBC_ERROR_GENERAL_ERR, "no driver named");
  bool written = SetString(root, list, dsn, driver);
  for (const auto& [name, value] : attributes) {
    // SetString comes first in the expression, so each attribute is still written after an earlier
    // write failed.
    if (name != "DSN") written = SetString(root, key, name, value) && written;
  }
  return written ? TRUE : Fail(ODBC_ERROR_GENERAL_ERR, "the registry could not be written");
}

RETCODE SQLInstallerError(WORD iError, DWORD* pfErrorCode, LPSTR lpszErrorMsg, WORD cbErrorMsgMax,
                          WORD* pcbErrorMsg) {
  if (iError != 1 || lastError.code == 0) return SQL_NO_DATA;
  if (pfErrorCode) *pfErrorCode = lastError.code;
  if (pcbErrorMsg) *pcbErrorMsg = static_cast<WORD>(lastError.message.size());
  if (lpszErrorMsg && cbErrorMsgMax > 0) {
    // One byte is kept for the null. A 20-byte message into a 10-byte buffer copies 9 bytes and
    // returns SQL_SUCCESS_WITH_INFO, while the length given back is still 20.
    const std::size_t count = std::min<std::size_t>(lastError.message.size(), cbErrorMsgMax - 1u);
    std::memcpy(lpszErrorMsg, lastError.message.data(), count);
    lpszErrorMsg[count] = '\0';
    if (count < lastError.message.size()) return SQL_SUCCESS_WITH_INFO;
  }
  return SQL_SUCCESS;
}
