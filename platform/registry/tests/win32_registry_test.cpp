// The Win32 registry calls: results, buffer sizes and handle rules as Windows
// answers them.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/registry.h"
#include "platform/registry_tree.h"
#include "registry_test_files.h"
#include "testing/temp_registry.h"

namespace {

using ov::registry_test::CurrentRegistry;
using ov::RegistryTree;
using ov::RegValue;

// Seeded before each test. The sizes checked later come from here: "value" takes 6 bytes with its
// zero, "default" takes 8, and Raw takes 3. Child comes first among the subkeys, then Leaf.
constexpr const char* kSeed =
    "REGEDIT4\n"
    "[HKEY_CURRENT_USER\\Software\\Test]\n"
    "@=\"default\"\n"
    "\"Name\"=\"value\"\n"
    "\"Count\"=dword:00000007\n"
    "\"Raw\"=hex:01,02,03\n"
    "[HKEY_CURRENT_USER\\Software\\Test\\Child\\Grandchild]\n"
    "[HKEY_CURRENT_USER\\Software\\Test\\Leaf]\n";
// The seeded key's full path, in the form RegistryTree lookups take.
constexpr const char* kTest = "HKEY_CURRENT_USER\\Software\\Test";

// An open key closed at the end of the scope.
class Key {
 public:
  Key() = default;
  // Cannot be copied, so each handle is closed once, by its one owner.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() {
    if (handle_) RegCloseKey(handle_);
  }
  // Out-parameter for the open and create calls; the destructor closes whatever handle they
  // stored.
  HKEY* out() { return &handle_; }
  // Lets a Key be passed wherever an HKEY is expected.
  operator HKEY() const { return handle_; }

 private:
  HKEY handle_ = nullptr;
};

class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeds through EditRegistry, the same transaction the Win32 calls use for every write.
    ASSERT_EQ(ov::EditRegistry([](RegistryTree& tree) { tree.Apply(kSeed); }), ERROR_SUCCESS);
    // Two handles on one key: test_ has full rights for the calls under test, and readOnly_ has
    // KEY_READ for the access-denied cases.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_ALL_ACCESS, test_.out()), ERROR_SUCCESS);
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, readOnly_.out()), ERROR_SUCCESS);
  }

  // Declared before the keys, so both keys are closed before the temporary registry goes away.
  ov::testing::TempRegistry temp_;
  Key test_;
  Key readOnly_;
};

TEST_F(Win32RegistryTest, CallsAnswerWindowsResults) {
  BYTE data[16];
  DWORD size = sizeof data;
  char name[16];
  DWORD chars = sizeof name;
  // Below the range of predefined handles and never returned by an open, so Resolve matches it to
  // nothing.
  const HKEY bogus = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x1234));
  // Inside the range of predefined handles but not a root the registry keeps, so the call answers
  // ERROR_INVALID_HANDLE.
  const HKEY currentConfig = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000005u));
  // Opens and closes at once, so that only the status is left and no handle outlives its case.
  auto openAndClose = [](HKEY parent, const char* sub, REGSAM access = KEY_READ) {
    HKEY key = nullptr;
    LONG status = RegOpenKeyExA(parent, sub, 0, access, &key);
    if (status == ERROR_SUCCESS) RegCloseKey(key);
    return status;
  };
  auto create = [](HKEY parent, const char* sub) {
    HKEY key = nullptr;
    LONG status = RegCreateKeyExA(parent, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) RegCloseKey(key);
    return status;
  };
  // One call per case with the status Windows gives for it; the check after the loop shows that
  // none of them changes the registry.
  struct Case {
    const char* what;
    std::function<LONG()> call;
    LONG expected;
  } cases[] = {
      {"open an existing key in another case", [&] { return openAndClose(HKEY_CURRENT_USER, "sOFTWARE\\test"); },
       ERROR_SUCCESS},
      {"open with a short root name in the path", [&] { return openAndClose(HKEY_CURRENT_USER, "HKCU"); },
       ERROR_FILE_NOT_FOUND},
      {"open a missing key", [&] { return openAndClose(HKEY_CURRENT_USER, "Software\\Missing"); },
       ERROR_FILE_NOT_FOUND},
      {"open an empty key name", [&] { return openAndClose(HKEY_CURRENT_USER, "Software\\\\Test"); },
       ERROR_FILE_NOT_FOUND},
      {"open below an open key", [&] { return openAndClose(test_, "child\\grandchild"); }, ERROR_SUCCESS},
      {"open without a result pointer",
       [&] { return RegOpenKeyExA(HKEY_CURRENT_USER, "Software", 0, KEY_READ, nullptr); }, ERROR_INVALID_PARAMETER},
      {"query a missing value", [&] { return RegQueryValueExA(test_, "Missing", nullptr, nullptr, nullptr, &size); },
       ERROR_FILE_NOT_FOUND},
      {"query with a reserved pointer", [&] { return RegQueryValueExA(test_, "Name", &size, nullptr, data, &size); },
       ERROR_INVALID_PARAMETER},
      {"query into a buffer of unknown size",
       [&] { return RegQueryValueExA(test_, "Name", nullptr, nullptr, data, nullptr); }, ERROR_INVALID_PARAMETER},
      {"query through a key opened without query rights",
       [&] {
         Key key;
         // The key is opened with KEY_SET_VALUE alone, so it has no right to query.
         RegOpenKeyExA(test_, "", 0, KEY_SET_VALUE, key.out());
         return RegQueryValueExA(key, "Name", nullptr, nullptr, nullptr, &size);
       },
       ERROR_ACCESS_DENIED},
      {"set through a read-only key", [&] { return RegSetValueExA(readOnly_, "v", 0, REG_BINARY, data, 1); },
       ERROR_ACCESS_DENIED},
      {"set with no data but a size", [&] { return RegSetValueExA(test_, "v", 0, REG_BINARY, nullptr, 4); },
       ERROR_INVALID_PARAMETER},
      {"delete a value through a read-only key", [&] { return RegDeleteValueA(readOnly_, "Name"); },
       ERROR_ACCESS_DENIED},
      {"delete a missing value", [&] { return RegDeleteValueA(test_, "Missing"); }, ERROR_FILE_NOT_FOUND},
      {"create a subkey through a read-only key", [&] { return create(readOnly_, "New"); }, ERROR_ACCESS_DENIED},
      {"open an existing key through a read-only key with create", [&] { return create(readOnly_, "Leaf"); },
       ERROR_SUCCESS},
      {"create with an empty key name", [&] { return create(test_, "a\\\\b"); }, ERROR_INVALID_PARAMETER},
      {"delete a key that has subkeys", [&] { return RegDeleteKeyA(test_, "Child"); }, ERROR_ACCESS_DENIED},
      {"delete a missing key", [&] { return RegDeleteKeyA(test_, "Missing"); }, ERROR_FILE_NOT_FOUND},
      {"delete a root key", [&] { return RegDeleteKeyA(HKEY_CURRENT_USER, ""); }, ERROR_ACCESS_DENIED},
      {"delete a key named by a null pointer", [&] { return RegDeleteKeyA(test_, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"delete a missing tree", [&] { return RegDeleteTreeA(test_, "Missing"); }, ERROR_FILE_NOT_FOUND},
      {"enumerate keys past the end",
       [&] { return RegEnumKeyExA(test_, 2, name, &chars, nullptr, nullptr, nullptr, nullptr); },
       ERROR_NO_MORE_ITEMS},
      {"enumerate values past the end",
       [&] { return RegEnumValueA(test_, 4, name, &chars, nullptr, nullptr, nullptr, nullptr); },
       ERROR_NO_MORE_ITEMS},
      {"enumerate keys without enumerate rights",
       [&] {
         Key key;
         // KEY_QUERY_VALUE alone does not include KEY_ENUMERATE_SUB_KEYS.
         RegOpenKeyExA(test_, "", 0, KEY_QUERY_VALUE, key.out());
         return RegEnumKeyExA(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
       },
       ERROR_ACCESS_DENIED},
      {"generic read grants the key read rights",
       [&] {
         Key key;
         // 0x80000000 is the generic read right, which the registry maps to KEY_READ, and KEY_READ
         // includes enumeration.
         RegOpenKeyExA(test_, "", 0, 0x80000000u, key.out());
         return RegEnumKeyExA(key, 0, name, &chars, nullptr, nullptr, nullptr, nullptr);
       },
       ERROR_SUCCESS},
      {"use a handle that was never opened",
       [&] { return RegQueryValueExA(bogus, "Name", nullptr, nullptr, nullptr, &size); }, ERROR_INVALID_HANDLE},
      {"use a null handle", [&] { return RegSetValueExA(nullptr, "v", 0, REG_BINARY, data, 1); },
       ERROR_INVALID_HANDLE},
      {"use a predefined key that is not kept", [&] { return openAndClose(currentConfig, "Software"); },
       ERROR_INVALID_HANDLE},
      {"close a predefined key", [&] { return RegCloseKey(HKEY_LOCAL_MACHINE); }, ERROR_SUCCESS},
      {"close a null handle", [&] { return RegCloseKey(nullptr); }, ERROR_INVALID_HANDLE},
      {"close a handle twice",
       [&] {
         HKEY key = nullptr;
         RegOpenKeyExA(test_, "Leaf", 0, KEY_READ, &key);
         // The first close frees the handle and takes it out of the open set, so the second close
         // finds nothing.
         RegCloseKey(key);
         return RegCloseKey(key);
       },
       ERROR_INVALID_HANDLE},
  };
  // Exported before the loop, so the final comparison catches a write made by any call, including
  // the ones that succeed.
  const std::string before = CurrentRegistry().Export();
  for (const Case& c : cases) {
    // Reset for every case, because earlier calls write sizes back into size and chars.
    size = sizeof data;
    chars = sizeof name;
    EXPECT_EQ(c.call(), c.expected) << c.what;
  }
  EXPECT_EQ(CurrentRegistry().Export(), before) << "none of these calls changes the registry";
}

TEST_F(Win32RegistryTest, QueryAnswersSizesAsWindowsDoes) {
  // "Name" is 6 bytes. Buffers of 3 or 5 give ERROR_MORE_DATA and still report 6, while no buffer
  // gives success with the size only. A null or empty name reads the default value, 8 bytes.
  struct Case {
    const char* name;
    bool withBuffer;
    DWORD bufferSize;
    LONG expected;
    DWORD type;
    DWORD reportedSize;
  } cases[] = {
      {"Name", false, 0, ERROR_SUCCESS, REG_SZ, 6},
      {"Name", true, 3, ERROR_MORE_DATA, REG_SZ, 6},
      {"Name", true, 5, ERROR_MORE_DATA, REG_SZ, 6},
      {"Name", true, 6, ERROR_SUCCESS, REG_SZ, 6},
      {"Name", true, 64, ERROR_SUCCESS, REG_SZ, 6},
      {"COUNT", true, 4, ERROR_SUCCESS, REG_DWORD, 4},
      {"Raw", true, 2, ERROR_MORE_DATA, REG_BINARY, 3},
      {nullptr, true, 64, ERROR_SUCCESS, REG_SZ, 8},
      {"", false, 0, ERROR_SUCCESS, REG_SZ, 8},
  };
  for (const Case& c : cases) {
    const char* label = c.name ? c.name : "(null)";
    BYTE buffer[64] = {};
    // Starts at 99, so a call that skips writing the type is caught; even ERROR_MORE_DATA sets the
    // type.
    DWORD type = 99;
    DWORD size = c.bufferSize;
    EXPECT_EQ(RegQueryValueExA(test_, c.name, nullptr, &type, c.withBuffer ? buffer : nullptr, &size), c.expected)
        << label << " " << c.bufferSize;
    EXPECT_EQ(type, c.type) << label;
    EXPECT_EQ(size, c.reportedSize) << label << " " << c.bufferSize;
    // Only complete reads are compared, byte for byte, with the data that the file holds.
    if (c.expected == ERROR_SUCCESS && c.withBuffer) {
      const RegValue* stored = CurrentRegistry().FindValue(kTest, c.name ? c.name : "");
      EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), stored->data) << label;
    }
  }
}

TEST_F(Win32RegistryTest, SetStoresExactlyTheBytesGiven) {
  struct Case {
    const char* name;
    DWORD type;
    std::vector<BYTE> data;
  } cases[] = {
      {"with zero", REG_SZ, {'a', 'b', 'c', 0}},
      {"without zero", REG_SZ, {'a', 'b', 'c'}},
      {"empty", REG_SZ, {}},
      {"dword", REG_DWORD, {1, 2, 3, 4}},
      {"multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0}},
      {nullptr, REG_EXPAND_SZ, {'%', 'X', '%', 0}},
      {"NAME", REG_BINARY, {9}},  // replaces "Name", whose name keeps its case
  };
  for (const Case& c : cases) {
    // A null name writes the default value, replacing the seeded value's type and data.
    ASSERT_EQ(RegSetValueExA(test_, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
              ERROR_SUCCESS);
    BYTE buffer[16];
    DWORD size = sizeof buffer, type = 0;
    // Each value is read back through the API; the bytes must return unchanged, with no zero added
    // to a string and empty data left empty.
    ASSERT_EQ(RegQueryValueExA(test_, c.name, nullptr, &type, buffer, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    EXPECT_EQ(std::vector<BYTE>(buffer, buffer + size), c.data) << (c.name ? c.name : "(default)");
  }
  // Another reader of the file sees the same, in the original order.
  RegistryTree tree = CurrentRegistry();
  // Values written by the loop follow the seeded ones, while "NAME" and the null name replaced
  // existing values and keep their places.
  std::vector<std::string> names;
  for (const auto& [name, value] : tree.Values(kTest)) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"", "Name", "Count", "Raw", "with zero", "without zero", "empty",
                                             "dword", "multi"}));
  // Read from the file, the string without a zero still has exactly three bytes.
  EXPECT_EQ(*tree.FindValue(kTest, "without zero"), (RegValue{REG_SZ, {'a', 'b', 'c'}}));
}

TEST_F(Win32RegistryTest, CreateKeyMakesMissingParentsAndTellsWhich) {
  DWORD disposition = 0;
  {
    Key key;
    // Creates New and Deeper in one call; one trailing backslash is accepted.
    ASSERT_EQ(RegCreateKeyExA(test_, "New\\Deeper\\", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                              key.out(), &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    EXPECT_EQ(RegSetValueExA(key, "v", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2), ERROR_SUCCESS);
  }
  // Read from the file after the handle is closed, which shows that the value was stored rather
  // than kept in the handle.
  EXPECT_EQ(CurrentRegistry().FindValue(std::string(kTest) + "\\New\\Deeper", "v")->AsString(), "x");
  Key again;
  // Reached from the root in other letter case and with only KEY_READ: opening an existing key
  // needs no create right, and the disposition says it already existed.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "software\\test\\new\\DEEPER", 0, nullptr, 0, KEY_READ, nullptr,
                            again.out(), &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));
  // New comes after the seeded Child and Leaf, once, in the spelling it was created with.
  EXPECT_EQ(CurrentRegistry().SubKeys(kTest), (std::vector<std::string>{"Child", "Leaf", "New"}));
}

TEST_F(Win32RegistryTest, EnumerationFollowsCreationOrderAndBufferRules) {
  char name[16];
  DWORD chars = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(test_, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Child");
  // On success chars is the length without the zero: 5 for "Child".
  EXPECT_EQ(chars, 5u);
  chars = 4;  // "Leaf" needs room for its zero too
  EXPECT_EQ(RegEnumKeyExA(test_, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  chars = 5;
  // Filled beforehand so the test can see it emptied; keys have no class, so the count comes back
  // as 0.
  char keyClass[4] = "xx";
  DWORD classChars = sizeof keyClass;
  FILETIME written{1, 1};
  EXPECT_EQ(RegEnumKeyExA(test_, 1, name, &chars, nullptr, keyClass, &classChars, &written), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Leaf");
  EXPECT_STREQ(keyClass, "");
  EXPECT_EQ(classChars, 0u);

  const char* expected[] = {"", "Name", "Count", "Raw"};
  // Values come in seed order, starting with the default value, whose name has length 0.
  for (DWORD i = 0; i < 4; ++i) {
    chars = sizeof name;
    DWORD type = 0, size = 0;
    // Without a data buffer the call still reports the data size.
    ASSERT_EQ(RegEnumValueA(test_, i, name, &chars, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_STREQ(name, expected[i]);
    EXPECT_EQ(chars, std::strlen(expected[i]));
    EXPECT_EQ(size, CurrentRegistry().FindValue(kTest, expected[i])->data.size());
  }
  chars = 4;
  // Index 1 is "Name": its 4 characters need 5 with the zero.
  EXPECT_EQ(RegEnumValueA(test_, 1, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  chars = sizeof name;
  BYTE data[2];
  DWORD size = sizeof data;
  // Index 3 is Raw, 3 bytes, so a 2-byte buffer gives ERROR_MORE_DATA and receives the needed
  // size.
  EXPECT_EQ(RegEnumValueA(test_, 3, name, &chars, nullptr, nullptr, data, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 3u);
}

TEST_F(Win32RegistryTest, HandlesOfDeletedKeysAnswerKeyDeleted) {
  Key leaf;
  ASSERT_EQ(RegOpenKeyExA(test_, "Leaf", 0, KEY_ALL_ACCESS, leaf.out()), ERROR_SUCCESS);
  // Deleted through the parent, in other letter case, while leaf is still open; leaf's path now
  // names no key.
  ASSERT_EQ(RegDeleteKeyA(test_, "LEAF"), ERROR_SUCCESS);
  EXPECT_FALSE(CurrentRegistry().KeyExists(std::string(kTest) + "\\Leaf"));

  BYTE data[4] = {};
  DWORD size = sizeof data;
  char name[8];
  DWORD chars = sizeof name;
  HKEY sub = nullptr;
  // Each call reads the file again and finds leaf's path gone, so it answers ERROR_KEY_DELETED
  // rather than ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(RegQueryValueExA(leaf, "", nullptr, nullptr, data, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegSetValueExA(leaf, "v", 0, REG_BINARY, data, 1), ERROR_KEY_DELETED);
  EXPECT_EQ(RegDeleteValueA(leaf, "v"), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumKeyExA(leaf, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegEnumValueA(leaf, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
  EXPECT_EQ(RegOpenKeyExA(leaf, "", 0, KEY_READ, &sub), ERROR_KEY_DELETED);
  // Create is refused as well, so no key can be made under the deleted one.
  EXPECT_EQ(RegCreateKeyExA(leaf, "x", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr), ERROR_KEY_DELETED);
  EXPECT_FALSE(CurrentRegistry().KeyExists(std::string(kTest) + "\\Leaf")) << "nothing brings the key back";
}

TEST_F(Win32RegistryTest, DeleteTreeTakesASubtreeOrEmptiesTheKey) {
  // The lower-case name still matches Child, and Grandchild goes with it.
  ASSERT_EQ(RegDeleteTreeA(test_, "child"), ERROR_SUCCESS);
  EXPECT_EQ(CurrentRegistry().SubKeys(kTest), std::vector<std::string>{"Leaf"});
  // A null subkey empties test_'s own key: its subkeys and values go, and the key itself stays.
  ASSERT_EQ(RegDeleteTreeA(test_, nullptr), ERROR_SUCCESS);
  RegistryTree tree = CurrentRegistry();
  EXPECT_TRUE(tree.KeyExists(kTest));
  EXPECT_TRUE(tree.SubKeys(kTest).empty());
  EXPECT_TRUE(tree.Values(kTest).empty());
}

TEST_F(Win32RegistryTest, PredefinedKeysWorkAsKeys) {
  HKEY same = nullptr;
  // A null subkey on a predefined key gives back that same predefined handle, so there is nothing
  // to close.
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &same), ERROR_SUCCESS);
  EXPECT_EQ(same, HKEY_CURRENT_USER);
  const BYTE one[] = {'1', 0};
  // A value can be set directly on a root and then read back in other letter case.
  ASSERT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "At root", 0, REG_SZ, one, sizeof one), ERROR_SUCCESS);
  EXPECT_EQ(CurrentRegistry().FindValue("HKLM", "at ROOT")->AsString(), "1");
  ASSERT_EQ(RegDeleteValueA(HKEY_LOCAL_MACHINE, "At root"), ERROR_SUCCESS);
  EXPECT_EQ(CurrentRegistry().FindValue("HKLM", "At root"), nullptr);
  char name[16];
  DWORD chars = sizeof name;
  // Enumeration works on a root handle just as it does on an opened key.
  ASSERT_EQ(RegEnumKeyExA(HKEY_CURRENT_USER, 0, name, &chars, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Software");
}

}  // namespace
