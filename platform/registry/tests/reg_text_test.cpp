// The .reg text: what an import makes of each line, the exact text an export
// writes, and the line that a malformed text is refused at.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/registry.h"
#include "platform/registry_tree.h"

namespace {

using ov::RegFormatError;
using ov::RegistryTree;
using ov::RegValue;

// The full root name; tests also use the short forms HKCU and HKCR for the same roots.
constexpr const char* kOrvane = "HKEY_CURRENT_USER\\Software\\Orvane";

std::vector<BYTE> Bytes(std::initializer_list<int> list) { return {list.begin(), list.end()}; }

// Applies the text to an empty tree; a RegFormatError from Apply passes on to the caller.
RegistryTree Imported(std::string_view text) {
  RegistryTree tree;
  tree.Apply(text);
  return tree;
}

TEST(RegTextTest, ImportReadsEveryKindOfValue) {
  // The text exercises escaped quotes and backslashes, "dword:" and "DWORD:" with fewer than 8
  // digits, a one-digit hex byte, an empty hex list, spaces around the name and '=', and a hex
  // list continued over lines with a trailing backslash, even when the next line starts with ','.
  RegistryTree tree = Imported(
      "REGEDIT4\n"
      "\n"
      "; a comment\n"
      "[HKCR\\.ovp]\n"
      "@=\"OV.Part\"\n"
      "\n"
      "[HKEY_CURRENT_USER\\Software\\Orvane]\n"
      "\"Name\"=\"Say \\\"hi\\\" to C:\\\\temp\"\n"
      "\"Count\"=dword:0000001f\n"
      "\"Short\"=DWORD:7\n"
      "\"Blob\"=hex:00,ff,1\n"
      "\"Path\"=hex(2):25,48,4f,4d,45,25,00\n"
      "\"List\"=hex(7):61,00,62,63,00,00\n"
      "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\n"
      "\"Empty\"=hex:\n"
      "  \"Spaced\" = \"a b\"  \n"
      "\"Long\"=hex:00,01,02,\\\n"
      "  03,04\\\n"
      "  ,05\n");
  // Each case names a key, a value name ("" for the @ default value) and the RegValue that import
  // must produce; hex(2) and hex(7) must come back as strings with their terminating zeros
  // removed.
  struct Case {
    const char* key;
    const char* name;
    RegValue expected;
  } cases[] = {
      {"HKEY_CLASSES_ROOT\\.ovp", "", RegValue::String("OV.Part")},
      {kOrvane, "Name", RegValue::String("Say \"hi\" to C:\\temp")},
      {kOrvane, "Count", RegValue::Dword(0x1f)},
      {kOrvane, "Short", RegValue::Dword(7)},
      {kOrvane, "Blob", {REG_BINARY, Bytes({0x00, 0xff, 0x01})}},
      {kOrvane, "Path", RegValue::String("%HOME%", REG_EXPAND_SZ)},
      {kOrvane, "List", RegValue::MultiString({"a", "bc"})},
      {kOrvane, "Quad", {0xb, Bytes({1, 0, 0, 0, 0, 0, 0, 0})}},
      {kOrvane, "Empty", {REG_BINARY, {}}},
      {kOrvane, "Spaced", RegValue::String("a b")},
      {kOrvane, "Long", {REG_BINARY, Bytes({0, 1, 2, 3, 4, 5})}},
  };
  for (const Case& c : cases) {
    const RegValue* value = tree.FindValue(c.key, c.name);
    ASSERT_NE(value, nullptr) << c.key << " " << c.name;
    EXPECT_EQ(*value, c.expected) << c.key << " " << c.name;
  }
}

TEST(RegTextTest, ExportWritesRegeditText) {
  RegistryTree tree;
  tree.SetString("HKCR\\.ovp", "", "OV.Part");
  tree.SetString(kOrvane, "Name", "Say \"hi\" to C:\\temp");
  tree.SetValue(kOrvane, "Count", RegValue::Dword(0x1f));
  tree.SetValue(kOrvane, "Path", RegValue::String("%HOME%", REG_EXPAND_SZ));
  tree.SetValue(kOrvane, "List", RegValue::MultiString({"a", "bc"}));
  // A REG_SZ with no terminating zero cannot be written as a quoted string, so export writes its
  // bytes as hex(1).
  tree.SetValue(kOrvane, "Unended", {REG_SZ, Bytes({'a', 'b'})});
  // A string that holds a line break also goes out as hex(1), with its terminating zero:
  // 61,0a,62,00.
  tree.SetValue(kOrvane, "Two lines", RegValue::String("a\nb"));
  std::vector<BYTE> counting;
  for (int i = 0; i < 26; ++i) counting.push_back(static_cast<BYTE>(i));
  // The 26 bytes make export wrap: the first line takes 22 bytes and ends in a backslash, and the
  // rest follow on a line indented by two spaces.
  tree.SetValue(kOrvane, "Long", {REG_BINARY, counting});
  tree.CreateKey(std::string(kOrvane) + "\\Empty");
  tree.SetString("HKLM", "At the root", "r");

  // Values keep the order they were set in, not alphabetical order. A parent that exists only
  // because a subkey was created (Software) gets its own bracketed line. A root key appears only
  // when it holds values, and every key block ends with an empty line.
  EXPECT_EQ(tree.Export(),
            "REGEDIT4\n"
            "\n"
            "[HKEY_CLASSES_ROOT\\.ovp]\n"
            "@=\"OV.Part\"\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software]\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Orvane]\n"
            "\"Name\"=\"Say \\\"hi\\\" to C:\\\\temp\"\n"
            "\"Count\"=dword:0000001f\n"
            "\"Path\"=hex(2):25,48,4f,4d,45,25,00\n"
            "\"List\"=hex(7):61,00,62,63,00,00\n"
            "\"Unended\"=hex(1):61,62\n"
            "\"Two lines\"=hex(1):61,0a,62,00\n"
            "\"Long\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,\\\n"
            "  16,17,18,19\n"
            "\n"
            "[HKEY_CURRENT_USER\\Software\\Orvane\\Empty]\n"
            "\n"
            "[HKEY_LOCAL_MACHINE]\n"
            "\"At the root\"=\"r\"\n"
            "\n");
  // The key to export is matched regardless of case; the output keeps the stored case and includes
  // the subkeys.
  EXPECT_EQ(tree.Export("hkcu\\software\\orvane\\empty"),
            "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Orvane\\Empty]\n\n");
  // A missing key yields only the header, not an error.
  EXPECT_EQ(tree.Export("HKCU\\Missing"), "REGEDIT4\n\n");
}

TEST(RegTextTest, DeletionLinesRemoveKeysAndValues) {
  RegistryTree tree = Imported(
      "REGEDIT4\n"
      "[HKCU\\A\\B\\C]\n"
      "[HKCU\\D]\n"
      "\"keep\"=\"1\"\n"
      "\"drop\"=\"2\"\n"
      "@=\"3\"\n");
  // "[-HKCU\\a]" removes A and all keys below it despite the case difference. Deleting an absent
  // key or value is no error. "DROP"=- matches "drop" regardless of case, and @=- removes the
  // default value.
  tree.Apply(
      "REGEDIT4\n"
      "[-HKCU\\a]\n"
      "[-HKCU\\Never\\There]\n"
      "[HKCU\\D]\n"
      "\"DROP\"=-\n"
      "@=-\n"
      "\"absent\"=-\n");
  EXPECT_FALSE(tree.KeyExists("HKCU\\A"));
  EXPECT_FALSE(tree.KeyExists("HKCU\\A\\B\\C"));
  ASSERT_EQ(tree.Values("HKCU\\D").size(), 1u);
  // Values answers name and value pairs, so .first is the value name.
  EXPECT_EQ(tree.Values("HKCU\\D")[0].first, "keep");
}

// Every kind of data must come back exactly, whatever form export chose for it.
TEST(RegTextTest, ExportThenImportGivesTheSameTree) {
  RegistryTree tree;
  const std::string key = "HKEY_USERS\\S-1\\Quotes \"and\" \\back";
  tree.SetString("HKLM\\Software\\Classes\\CLSID\\{0C1E2A3B-0000-0000-0000-000000000001}", "", "Part");
  // The value name is a backslash and a quote, and the data is a quote, a backslash and a quote.
  // The key name holds a tab and brackets.
  tree.SetString("HKLM\\Software\\Tabs\tand ]brackets[", "\\\"", "\"\\\"");
  tree.SetString("HKCU\\Unicode \xC3\xA9t\xC3\xA9", "\xE2\x82\xAC", "caf\xC3\xA9");
  tree.SetValue("HKCU\\Kinds", "none", {REG_NONE, {}});
  tree.SetValue("HKCU\\Kinds", "empty sz", {REG_SZ, {}});
  // Data that no quoted or dword form can hold exactly: a zero inside a string, a two-byte DWORD,
  // and a type number with no name below.
  tree.SetValue("HKCU\\Kinds", "inner zero", {REG_SZ, Bytes({'a', 0, 'b', 0})});
  tree.SetValue("HKCU\\Kinds", "short dword", {REG_DWORD, Bytes({1, 2})});
  tree.SetValue("HKCU\\Kinds", "max dword", RegValue::Dword(0xFFFFFFFF));
  tree.SetValue("HKCU\\Kinds", "crlf", RegValue::String("a\r\nb"));
  tree.SetValue("HKCU\\Kinds", "big type", {0x7FFFFFFF, Bytes({9})});
  std::vector<BYTE> big(1000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
  // A 100-character name with 1000 bytes forces a long first line and many continuation lines.
  tree.SetValue("HKCU\\Kinds", std::string(100, 'n'), {REG_BINARY, big});
  tree.SetValue("HKCU\\Kinds", "multi", RegValue::MultiString({"x", "", "yz"}));
  tree.CreateKey("HKCR\\Empty\\Deeper");

  std::string text = tree.Export();
  RegistryTree again = Imported(text);
  // The round trip must also be stable: exporting the imported tree gives the same text again.
  EXPECT_TRUE(again == tree) << text;
  EXPECT_EQ(again.Export(), text);

  std::istringstream lines(text);
  int wide = 0;
  for (std::string line; std::getline(lines, line);)
    if (line.find("=hex") == std::string::npos && line.starts_with("  ") && line.size() >= 80) ++wide;
  EXPECT_EQ(wide, 0) << "continuation lines of hex lists stay under 80 columns";
}

// A byte order mark, the version 5 header and CRLF line ends are accepted together.
TEST(RegTextTest, Version5HeaderBomAndCrlfAreAccepted) {
  RegistryTree tree = Imported(
      "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
      "\r\n"
      "[HKEY_CURRENT_USER\\V5]\r\n"
      "\"Text\"=\"plain\"\r\n"
      "\"Path\"=hex(2):25,00,41,00,ac,20,00,00\r\n"
      "\"List\"=hex(7):61,00,00,00,3d,d8,00,de,00,00,00,00\r\n");
  EXPECT_EQ(*tree.FindValue("HKCU\\V5", "Text"), RegValue::String("plain"));
  // Version 5 texts hold string data in UTF-16; the registry keeps UTF-8.
  EXPECT_EQ(*tree.FindValue("HKCU\\V5", "Path"), RegValue::String("%A\xE2\x82\xAC", REG_EXPAND_SZ));
  // In version 5 a hex(7) list is UTF-16 too, and a surrogate pair in it becomes a single
  // four-byte UTF-8 character.
  EXPECT_EQ(*tree.FindValue("HKCU\\V5", "List"), RegValue::MultiString({"a", "\xF0\x9F\x98\x80"}));
}

TEST(RegTextTest, MalformedTextNamesTheLineAndChangesNothing) {
  // line is the 1-based line the error must name; message only needs to appear somewhere in the
  // error text.
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"", 1, "header"},
      {"REGEDIT5\n[HKCU\\A]\n", 1, "header"},
      {"\xFF\xFER\0E\0", 1, "UTF-16"},
      {"REGEDIT4\n\"v\"=\"x\"\n", 2, "outside any key"},
      {"REGEDIT4\n[HKCU\\A]\n[-HKCU\\A]\n\"v\"=\"x\"\n", 4, "outside any key"},
      {"REGEDIT4\n[HKEY_NOWHERE\\A]\n", 2, "unknown root key 'HKEY_NOWHERE'"},
      {"REGEDIT4\n[HKCU\\A\\\\B]\n", 2, "empty key name"},
      {"REGEDIT4\n[HKCU\\A\n", 2, "must end with ']'"},
      {"REGEDIT4\n[-HKCU]\n", 2, "root key cannot be deleted"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"\"x\"\n", 3, "missing '='"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=\n", 3, "missing value data"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=\"a\\tb\"\n", 3, "unknown escape '\\t'"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=\"abc\n", 3, "unterminated string"},
      {"REGEDIT4\n[HKCU\\A]\n\"v=\"abc\"\n", 3, "missing '='"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=\"abc\" x\n", 3, "after the closing"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=dword:123456789\n", 3, "1 to 8 hex digits"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=dword:\n", 3, "1 to 8 hex digits"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=dword:-1\n", 3, "1 to 8 hex digits"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex:01,zz\n", 3, "bad hex byte 'zz'"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex:01,,02\n", 3, "empty byte"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex:01,02,\n", 3, "ends with ','"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex:01,\\\n  02,\\\n  123\n", 5, "bad hex byte '123'"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex:01,\\\n", 3, "past the end"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex:01,02\\\n  03\n", 3, "bad hex byte '0203'"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex(zz):01\n", 3, "bad value type"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex(2:01\n", 3, "missing ')'"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=hex 01\n", 3, "expected ':'"},
      {"REGEDIT4\n[HKCU\\A]\n\"v\"=qword:1\n", 3, "unknown value data"},
      {"REGEDIT4\n[HKCU\\A]\nv=\"x\"\n", 3, "expected a [KEY] line"},
      {"REGEDIT4\n[HKCU\\A]\n\"a\rb\"=\"x\"\n", 3, "line break in a value name"},
      {"Windows Registry Editor Version 5.00\n[HKCU\\A]\n\"v\"=hex(1):41\n", 3, "odd number"},
      {"Windows Registry Editor Version 5.00\n[HKCU\\A]\n\"v\"=hex(1):00,dc\n", 3, "unpaired surrogate"},
  };
  // Every case starts from a copy of this tree, so a partial Apply would show up as a difference
  // at the end.
  RegistryTree before = Imported("REGEDIT4\n[HKCU\\A]\n\"old\"=\"1\"\n");
  // Errors in a continued hex list are reported on the line where the bad byte sits, except "past
  // the end", which is reported on the value's first line. A continuation is joined with no
  // separator, so "02\\" followed by "03" reads as the byte "0203".
  for (const Case& c : cases) {
    RegistryTree tree = before;
    try {
      // Valid lines ahead of the bad one must not be applied either.
      tree.Apply(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RegFormatError& e) {
      EXPECT_EQ(e.line(), c.line) << c.text;
      EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
      // what() must be exactly "line N: " followed by message().
      EXPECT_EQ(std::string(e.what()), "line " + std::to_string(c.line) + ": " + e.message());
    }
    EXPECT_TRUE(tree == before) << c.text;
  }
}

}  // namespace
