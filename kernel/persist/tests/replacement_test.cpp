// Classes that cannot be created are replaced by the class that
// HKEY_CLASSES_ROOT\Replacement\{CLSID} names, along a chain that stops.
#include <gtest/gtest.h>

#include "persist_fixture.h"
#include "platform/registry.h"
#include "scripted_object.h"

namespace {

using namespace ov::persist::testing;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

// Creates or opens HKEY_CLASSES_ROOT\path and sets its default value; the size counts the
// terminating null, which REG_SZ data includes, and a failed ASSERT returns only from this helper.
void SetDefault(const std::string& path, const std::string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(key);
}

void Replace(const CLSID& missing, const std::string& by) {
  // The default value of Replacement\{CLSID} names the substitute class, either as a class
  // identifier string or as a ProgID.
  SetDefault("Replacement\\" + ov::GuidToString(missing), by);
}

class Replacement : public PersistServers {
 protected:
  // A root holding two bags that claim to be of class clsid, saved.
  Bytes GraphWithChildrenOfClass(const CLSID& clsid) {
    auto root = Node();
    for (LONG value : {77, 78}) {
      auto child = Node(CLSID_TestBag, 9);
      AppendI4(child.get(), value);
      // The child is really a TestBag, but its saved reference carries clsid, so loading must
      // create clsid or whatever replaces it.
      child->SetClassId(clsid);
      Append(root.get(), child.get());
    }
    return Saved(root.get());
  }
  // Loads bytes into a scripted root that reads one value; answers the Read
  // result and the error description the object saw.
  HRESULT ReadInsideLoad(const Bytes& bytes, std::u16string& description) {
    auto root = ScriptedObject::Make();
    HRESULT readResult = S_OK;
    // onLoad runs inside service_->Load, so TakeErrorInfo captures the error record the failed
    // Read left before anything else can replace it.
    root->onLoad = [&](IOVPersist* p) {
      Var value;
      readResult = p->Read(nullptr, &value.v);
      description = TakeErrorInfo().description;
      return readResult;
    };
    auto stream = ComObject<MemoryStream>::Create(bytes);
    EXPECT_EQ(service_->Load(stream.get(), root->Identity()), readResult);
    return readResult;
  }
  static Bytes RootReadingClass(const CLSID& clsid) {
    // Magic, root id 0 of TestBag, schema 1, then the type word 0x000D (VT_UNKNOWN) with a new
    // reference id 1 naming clsid, so the root's one Read must create an object of that class.
    return Concat({kMagic, NewRef(0, CLSID_TestBag), I32(1), {0x0D, 0x00}, NewRef(1, clsid)});
  }
};

TEST_F(Replacement, AClassThatCannotBeCreatedIsReplacedAlongTheChain) {
  struct Case {
    const char* name;
    std::function<void()> registry;
  };
  const Case cases[] = {
      {"by class identifier", [] { Replace(CLSID_TestMissing, ov::GuidToString(CLSID_TestBag)); }},
      {"by ProgID", [] { Replace(CLSID_TestMissing, "OVPersistTest.Bag.1"); }},
      {"through a second missing class", [] {
         // Missing2 cannot be created either, so the lookup has to follow a second Replacement key
         // before it reaches TestBag.
         Replace(CLSID_TestMissing, ov::GuidToString(CLSID_TestMissing2));
         Replace(CLSID_TestMissing2, ov::GuidToString(CLSID_TestBag));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.registry();
    auto root = Node();
    // The load succeeds only if both children were created through the replacement; their saved
    // values 77 and 78 then come back in order.
    ASSERT_EQ(LoadBytes(GraphWithChildrenOfClass(CLSID_TestMissing), root.get()), S_OK);
    for (LONG i : {0, 1}) {
      ComPtr<ITestNode> child;
      ASSERT_EQ(ObjectAt(root.get(), i).As(child), S_OK);
      Var value;
      child->Value(0, &value.v);
      EXPECT_EQ(value.v.lVal, 77 + i);
    }
    // Removing the whole Replacement tree gives the next case a registry without the previous
    // case's keys.
    ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "Replacement"), ERROR_SUCCESS);
  }
}

TEST_F(Replacement, WithoutAReplacementTheObjectSeesTheCreationFailureAndTheClassName) {
  std::u16string description;
  EXPECT_EQ(ReadInsideLoad(RootReadingClass(CLSID_TestMissing), description), REGDB_E_CLASSNOTREG);
  // Without a replacement and without a ProgID, the description is only the prefix "Cannot Create
  // ".
  EXPECT_EQ(description, u"Cannot Create ") << "a class without a ProgID adds nothing";

  // The name is that of the last class tried: one with a ProgID but no server.
  SetDefault("CLSID\\" + ov::GuidToString(CLSID_TestMissing2) + "\\ProgID", "OVPersistTest.Missing2.1");
  // Missing now leads to Missing2, which has a ProgID but no server, so the failure is reported
  // under Missing2's ProgID.
  Replace(CLSID_TestMissing, ov::GuidToString(CLSID_TestMissing2));
  EXPECT_EQ(ReadInsideLoad(RootReadingClass(CLSID_TestMissing), description), REGDB_E_CLASSNOTREG);
  EXPECT_EQ(description, u"Cannot Create OVPersistTest.Missing2.1");
}

TEST_F(Replacement, ACycleOfReplacementsStops) {
  struct Case {
    const char* name;
    std::function<void()> registry;
  };
  const Case cases[] = {
      {"a class replacing itself", [] { Replace(CLSID_TestMissing, ov::GuidToString(CLSID_TestMissing)); }},
      {"two classes naming each other", [] {
         Replace(CLSID_TestMissing, ov::GuidToString(CLSID_TestMissing2));
         Replace(CLSID_TestMissing2, ov::GuidToString(CLSID_TestMissing));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.registry();
    auto root = Node();
    // The lookup does not loop forever on the cycle; the load ends with REGDB_E_CLASSNOTREG.
    EXPECT_EQ(LoadBytes(GraphWithChildrenOfClass(CLSID_TestMissing), root.get()), REGDB_E_CLASSNOTREG);
    ASSERT_EQ(RegDeleteTreeA(HKEY_CLASSES_ROOT, "Replacement"), ERROR_SUCCESS);
  }
}

TEST_F(Replacement, AValueThatNamesNoClassIsNoReplacement) {
  // An empty value, plain text, a cut-off brace form and a 2100-character run of braces; each one
  // overwrites the same default value in turn, and none leads to a class.
  const std::string values[] = {"", "not a class", "{00000000-0000", std::string(2100, '{')};
  for (const std::string& value : values) {
    Replace(CLSID_TestMissing, value);
    auto root = Node();
    EXPECT_EQ(LoadBytes(GraphWithChildrenOfClass(CLSID_TestMissing), root.get()), REGDB_E_CLASSNOTREG)
        << value.substr(0, 20);
  }
}

}  // namespace
