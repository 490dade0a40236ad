#pragma once
// The ODBC installer's data sources, kept where the system keeps them: a
// system data source is the key HKEY_LOCAL_MACHINE "SOFTWARE\ODBC\ODBC.INI\<DSN>"
// with one string value per attribute (and "Driver" = the driver's name),
// listed in "SOFTWARE\ODBC\ODBC.INI\ODBC Data Sources" as DSN = driver; a
// user data source the same under HKEY_CURRENT_USER.
#include "platform/export.h"
#include "platform/wintypes.h"

using RETCODE = short;

constexpr WORD ODBC_ADD_DSN = 1;
constexpr WORD ODBC_CONFIG_DSN = 2;
constexpr WORD ODBC_REMOVE_DSN = 3;
constexpr WORD ODBC_ADD_SYS_DSN = 4;
constexpr WORD ODBC_CONFIG_SYS_DSN = 5;
constexpr WORD ODBC_REMOVE_SYS_DSN = 6;

constexpr RETCODE SQL_SUCCESS = 0;
constexpr RETCODE SQL_SUCCESS_WITH_INFO = 1;
constexpr RETCODE SQL_NO_DATA = 100;
constexpr RETCODE SQL_ERROR = -1;

constexpr DWORD ODBC_ERROR_GENERAL_ERR = 1;
constexpr DWORD ODBC_ERROR_INVALID_REQUEST_TYPE = 5;
constexpr DWORD ODBC_ERROR_INVALID_NAME = 7;
constexpr DWORD ODBC_ERROR_INVALID_KEYWORD_VALUE = 8;

// lpszAttributes: "key=value" texts, each ending in a zero, the list in a
// second zero. Adds (or replaces) a data source, or removes one (only its
// DSN is read then). FALSE on failure; SQLInstallerError tells why.
OV_PLATFORM_API BOOL SQLConfigDataSource(HWND hwndParent, WORD fRequest, LPCSTR lpszDriver, LPCSTR lpszAttributes);
// The error of the last failed call of this thread (iError 1); SQL_NO_DATA
// when there is none.
OV_PLATFORM_API RETCODE SQLInstallerError(WORD iError, DWORD* pfErrorCode, LPSTR lpszErrorMsg, WORD cbErrorMsgMax,
                                          WORD* pcbErrorMsg);
