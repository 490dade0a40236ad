/*
 * Declares the registry's handle, access-mask and value-type names with their Windows values, and
 * the ANSI Reg*A calls that open, create, read, write, enumerate, delete and close keys. Each call
 * answers a LONG status; a key opened or created through phkResult is given back with RegCloseKey.
 */
#pragma once
// The Win32 registry calls, over one registry file shared by every process of
// the user (see registry_tree.h for where it lives and how it is written).
#include "platform/export.h"
#include "platform/wintypes.h"

using HKEY = struct HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// The predefined roots are fixed values cast to HKEY, as on Windows, so they are passed as they
// stand and are never opened first.
inline const HKEY HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000000u));
inline const HKEY HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u));
inline const HKEY HKEY_USERS = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u));

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
// Combined masks: KEY_READ is 0x20000 with KEY_NOTIFY, KEY_ENUMERATE_SUB_KEYS and KEY_QUERY_VALUE
// (0x10 | 0x8 | 0x1); KEY_WRITE is 0x20000 with KEY_CREATE_SUB_KEY and KEY_SET_VALUE (0x4 | 0x2).
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
// The two answers RegCreateKeyExA writes to lpdwDisposition.
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

OV_PLATFORM_API LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                                     REGSAM samDesired, const void* lpSecurityAttributes, PHKEY phkResult,
                                     LPDWORD lpdwDisposition);
OV_PLATFORM_API LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
// lpcbData gives the buffer's size in bytes and comes back with the data's size.
OV_PLATFORM_API LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                      LPBYTE lpData, LPDWORD lpcbData);
OV_PLATFORM_API LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                                    DWORD cbData);
OV_PLATFORM_API LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
// Fails with ERROR_ACCESS_DENIED when the key has subkeys, as on Windows.
OV_PLATFORM_API LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
// Unlike RegDeleteKeyA, this removes the key together with all its subkeys.
OV_PLATFORM_API LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey);
OV_PLATFORM_API LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                                   LPSTR lpClass, LPDWORD lpcchClass, FILETIME* lpftLastWriteTime);
OV_PLATFORM_API LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                                   LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
OV_PLATFORM_API LONG RegCloseKey(HKEY hKey);
