// A program that registers itself, as installed programs do: /RegServer
// records its own file under HKEY_LOCAL_MACHINE "SOFTWARE\Orvane\SelfRegTest",
// /UnRegServer removes the record. A program whose file name holds "fail"
// fails (exit code 5); anything else on the command line is an error (1).
#include <string>

#include "platform/registry.h"

namespace {
constexpr const char* kKey = "SOFTWARE\\Orvane\\SelfRegTest";
}

int main(int argc, char** argv) {
  const std::string self = argv[0];
  if (self.find("fail") != std::string::npos) return 5;
  if (argc != 2) return 1;
  const std::string command = argv[1];
  if (command == "/UnRegServer") return RegDeleteTreeA(HKEY_LOCAL_MACHINE, kKey) == ERROR_SUCCESS ? 0 : 2;
  if (command != "/RegServer") return 1;
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS) {
    return 2;
  }
  RegSetValueExA(key, "Program", 0, REG_SZ, reinterpret_cast<const BYTE*>(self.c_str()),
                 static_cast<DWORD>(self.size() + 1));
  RegCloseKey(key);
  return 0;
}
