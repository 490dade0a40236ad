// Type information of a dual interface, and IDispatch without any.
#include "platform/owned_values.h"
#include "test_shape.h"

namespace {

// Before each test the fixture fetches the shape's type info at index 0. TearDown releases that
// reference before the base TearDown runs, so nothing this fixture holds is still alive when the
// base class makes its end-of-test checks.
struct TypeInfoTest : ShapeTest {
  void SetUp() override { ASSERT_EQ(Dispatch()->GetTypeInfo(0, 0, info.Put()), S_OK); }
  void TearDown() override {
    info.Reset();
    ShapeTest::TearDown();
  }
  // Passes null for the three other outputs, which GetDocumentation treats as optional.
  std::u16string Name(MEMBERID id) {
    ov::BstrText name;
    EXPECT_EQ(info->GetDocumentation(id, name.Put(), nullptr, nullptr, nullptr), S_OK);
    return Text(name.get());
  }
  ov::ComPtr<ITypeInfo> info;
};

TEST_F(TypeInfoTest, DualInterfaceHasOneTypeInfo) {
  UINT count = 0;
  ASSERT_EQ(Dispatch()->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  // Starts as a non-null junk pointer, so the test can see that the failing call writes null into
  // it.
  ITypeInfo* second = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(Dispatch()->GetTypeInfo(1, 0, &second), DISP_E_BADINDEX);
  EXPECT_EQ(second, nullptr);
}

TEST_F(TypeInfoTest, AttributesDescribeADualDispatchInterface) {
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_ITestShape);
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  // The function count must equal the number of members in the interface's dispatch table.
  EXPECT_EQ(attr->cFuncs, ov::DispatchTraits<ITestShape>::Info().members.size());
  // Other flags are masked off; only the dual and dispatchable bits must both be set.
  EXPECT_EQ(attr->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE), TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE);
  info->ReleaseTypeAttr(attr);
}

TEST_F(TypeInfoTest, NamesComeFromTheTable) {
  // MEMBERID_NIL asks for the name of the interface itself.
  EXPECT_EQ(Name(MEMBERID_NIL), u"ITestShape");
  EXPECT_EQ(Name(kSetCoords), u"SetCoords");
  BSTR name = nullptr;
  EXPECT_EQ(info->GetDocumentation(99, &name, nullptr, nullptr, nullptr), TYPE_E_ELEMENTNOTFOUND);
  EXPECT_EQ(name, nullptr);

  BSTR names[3] = {};
  UINT count = 0;
  // Three slots are offered, but only the member's own name comes back, because parameter names
  // are not described.
  ASSERT_EQ(info->GetNames(kRadius, names, 3, &count), S_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(Text(names[0]), u"Radius");
  SysFreeString(names[0]);

  // The lower-case "describe" still maps to kDescribe, so lookup ignores letter case.
  LPOLESTR wanted = const_cast<LPOLESTR>(u"describe");
  MEMBERID id = 0;
  ASSERT_EQ(info->GetIDsOfNames(&wanted, 1, &id), S_OK);
  EXPECT_EQ(id, kDescribe);
}

TEST_F(TypeInfoTest, HelpStringsComeFromTheTableWhereItHasThem) {
  struct Case {
    MEMBERID id;
    const char16_t* doc;  // null: none
  };
  // The interface and Describe have help strings, but Radius has none, so its string must come
  // back null. The help context starts at 7 so that the overwrite with 0 is visible.
  for (const Case& c : {Case{MEMBERID_NIL, u"ITestShape Interface"}, Case{kDescribe, u"Says what it is."},
                        Case{kRadius, nullptr}}) {
    ov::BstrText doc;
    DWORD context = 7;
    ASSERT_EQ(info->GetDocumentation(c.id, nullptr, doc.Put(), &context, nullptr), S_OK);
    EXPECT_EQ(context, 0u);
    if (c.doc) {
      EXPECT_EQ(Text(doc.get()), c.doc);
    } else {
      EXPECT_EQ(doc.get(), nullptr);
    }
  }
}

// The string "4.5" is put into the double property through the instance passed in, and it arrives
// as 4.5.
TEST_F(TypeInfoTest, InvokeCallsTheInstanceGiven) {
  Args value{Str(u"4.5")};
  value.AsPut();
  ITestShape* instance = shape_.get();
  ASSERT_EQ(info->Invoke(instance, kRadius, DISPATCH_PROPERTYPUT, value.params(), nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(shape_->radius, 4.5);
}

TEST_F(TypeInfoTest, OutlivesTheObjectThatGaveIt) {
  // Drops the shape; the type info still answers because it keeps its own copy of the dispatch
  // table.
  shape_.Reset();
  EXPECT_EQ(Name(kRadius), u"Radius");
}

TEST_F(TypeInfoTest, WhatOnlyATypeLibraryKnowsIsNotImplemented) {
  FUNCDESC* func = reinterpret_cast<FUNCDESC*>(1);
  EXPECT_EQ(info->GetFuncDesc(0, &func), E_NOTIMPL);
  EXPECT_EQ(func, nullptr);
  ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
  UINT index = 7;
  EXPECT_EQ(info->GetContainingTypeLib(&lib, &index), E_NOTIMPL);
  EXPECT_EQ(lib, nullptr);
}

// Plain reports no type info. Each requested name's id is overwritten with DISPID_UNKNOWN; the ids
// are pre-filled with 5 so the overwrite shows. Invoking DISPID 0 finds no member.
TEST(NoTypeInfoDispatch, AnswersNoNamesAndNoMembers) {
  auto plain = ov::ComObject<Plain>::Create();
  IDispatch* dispatch = plain.get();
  UINT count = 9;
  ASSERT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 0u);
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(1);
  EXPECT_EQ(dispatch->GetTypeInfo(0, 0, &info), E_NOTIMPL);
  EXPECT_EQ(info, nullptr);

  LPOLESTR names[] = {const_cast<LPOLESTR>(u"Radius"), const_cast<LPOLESTR>(u"x")};
  DISPID ids[] = {5, 5};
  EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], DISPID_UNKNOWN);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  Args none;
  EXPECT_EQ(dispatch->Invoke(0, GUID_NULL, 0, DISPATCH_METHOD, none.params(), nullptr, nullptr, nullptr),
            DISP_E_MEMBERNOTFOUND);
}

}  // namespace
