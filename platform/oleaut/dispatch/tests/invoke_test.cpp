// Invoke by DISPID: argument order and coercion, property put, the DISP_E_* codes
// and the ownership of results.
#include <string>

#include "test_shape.h"

namespace {

// ---- Coercion of arguments ----

struct PutCase {
  const char* label;
  // This is a factory rather than a value, so each pass builds a fresh VARIANT that Put hands to
  // an Args, which clears it afterwards.
  VARIANT (*value)();
  double expected;
};

// Each value goes through Coerce to the VT_R8 setter. A by-reference variant is first unwrapped to
// its inner I2(7), and the rest go through VariantChangeType. VARIANT_TRUE is -1, so it becomes
// -1.0.
TEST_F(ShapeTest, PutCoercesTheValueToTheParameterType) {
  // These are static because the case lambdas are captureless, as they must convert to a function
  // pointer, so they can only refer to storage with static duration. The by-reference VARIANTs
  // point here.
  static double byRefDouble = 4.25;
  static VARIANT inner = I2(7);
  const PutCase cases[] = {
      {"double", [] { return R8(2.5); }, 2.5},
      {"integer", [] { return I4(2); }, 2.0},
      {"float", [] { return R4(0.5f); }, 0.5},
      {"text", [] { return Str(u"2.5"); }, 2.5},
      {"text with exponent", [] { return Str(u"1e3"); }, 1000.0},
      {"true", [] { return Bool(VARIANT_TRUE); }, -1.0},
      {"empty", [] { return Empty(); }, 0.0},
      {"by-reference double", [] { return ByRef(VT_R8, &byRefDouble); }, 4.25},
      {"by-reference variant", [] { return ByRef(VT_VARIANT, &inner); }, 7.0},
  };
  for (const PutCase& c : cases) {
    SCOPED_TRACE(c.label);
    // The radius is reset to a value no case expects, so a put that never reached the setter
    // cannot pass on the previous case's radius.
    shape_->radius = -99;
    ASSERT_EQ(Put(kRadius, c.value()), S_OK);
    // A setter returns nothing, so Invoke leaves the result as its VariantInit made it.
    EXPECT_EQ(result_.v.vt, VT_EMPTY);
    EXPECT_EQ(shape_->radius, c.expected);
    ASSERT_EQ(Get(kRadius), S_OK);
    EXPECT_EQ(result_.v.vt, VT_R8);
    EXPECT_EQ(result_.v.dblVal, c.expected);
  }
}

// Each argument needs a different coercion, so a slot read from the wrong rgvarg index would fail
// or land in the wrong field. For example, x (k=0) reads at=2, the text "1.5", and z (k=2) reads
// at=0, I4(3) narrowed to SHORT.
TEST_F(ShapeTest, ArgumentsArriveInDeclarationOrder) {
  // rgvarg lists the arguments last first: SetCoords(x, y, z) is {z, y, x}.
  VARIANT rgvarg[] = {I4(3), R8(2.0), Str(u"1.5")};
  DISPPARAMS params{rgvarg, nullptr, 3, 0};
  ASSERT_EQ(Dispatch()->Invoke(kSetCoords, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(shape_->x, 1.5);
  EXPECT_EQ(shape_->y, 2);
  EXPECT_EQ(shape_->z, 3);
  // Invoke clears only the copies it coerced and never the caller's arguments, so the BSTR in
  // rgvarg[2] is freed here.
  for (VARIANT& v : rgvarg) VariantClear(&v);
}

struct BadArgumentCase {
  const char* label;
  VARIANT (*x)();
  VARIANT (*y)();
  VARIANT (*z)();
  HRESULT hr;
  UINT argErr;  // index in rgvarg: z is 0, x is 2
};

// Each case spoils one argument, and argErr is its rgvarg index, at = 2 - k. Coercion stops at the
// first failing parameter in declaration order, so the last case reports y (at 1) even though z is
// bad too. Coerce passes DISP_E_OVERFLOW through unchanged and turns other failures into
// DISP_E_TYPEMISMATCH.
TEST_F(ShapeTest, FailedCoercionNamesTheArgumentAndCallsNothing) {
  auto good = [] { return I4(1); };
  const BadArgumentCase cases[] = {
      {"text that is no number", [] { return Str(u"abc"); }, good, good, DISP_E_TYPEMISMATCH, 2},
      {"null", good, [] { return Null(); }, good, DISP_E_TYPEMISMATCH, 1},
      {"by-reference to nothing", [] { return ByRef(VT_R8, nullptr); }, good, good, DISP_E_TYPEMISMATCH, 2},
      {"too large for SHORT", good, good, [] { return I4(100000); }, DISP_E_OVERFLOW, 0},
      {"too large for LONG", good, [] { return R8(1e10); }, good, DISP_E_OVERFLOW, 1},
      {"the first parameter that fails is named", good, [] { return Null(); }, [] { return Str(u"x"); },
       DISP_E_TYPEMISMATCH, 1},
  };
  for (const BadArgumentCase& c : cases) {
    SCOPED_TRACE(c.label);
    Args args{c.x(), c.y(), c.z()};
    EXPECT_EQ(Call(kSetCoords, DISPATCH_METHOD, args), c.hr);
    EXPECT_EQ(argErr_, c.argErr);
    // No case lets the member run, so x keeps its starting value through the whole loop.
    EXPECT_EQ(shape_->x, 0.0) << "the member must not run";
  }
}

// ---- The DISP_E_* codes ----

struct CodeCase {
  const char* label;
  DISPID id;
  WORD flags;
  int argCount;  // each argument is I4(1)
  std::vector<DISPID> named;
  HRESULT hr;
  UINT argErr;
};

// DispatchInvoke looks up the member by DISPID and flags first, then runs CheckNamedArgs, then
// checks the argument count. In this table only the put named with a wrong DISPID writes argErr,
// as 0, the index of that named argument. A PUTREF finds nothing on Radius because its only setter
// is a plain put.
TEST_F(ShapeTest, RefusedCallsAnswerTheWindowsCodes) {
  const CodeCase cases[] = {
      {"unknown DISPID", 99, DISPATCH_METHOD, 0, {}, DISP_E_MEMBERNOTFOUND, kUntouched},
      {"put without its named argument", kRadius, DISPATCH_PROPERTYPUT, 1, {}, DISP_E_PARAMNOTFOUND, kUntouched},
      {"put named with another DISPID", kRadius, DISPATCH_PROPERTYPUT, 1, {5}, DISP_E_PARAMNOTFOUND, 0},
      {"put with a second named argument", kRadius, DISPATCH_PROPERTYPUT, 2, {DISPID_PROPERTYPUT, 0},
       DISP_E_NONAMEDARGS, kUntouched},
      {"put naming more arguments than it has", kRadius, DISPATCH_PROPERTYPUT, 0, {DISPID_PROPERTYPUT},
       DISP_E_BADPARAMCOUNT, kUntouched},
      {"named argument to a method", kSetCoords, DISPATCH_METHOD, 3, {0}, DISP_E_NONAMEDARGS, kUntouched},
      {"too few arguments", kSetCoords, DISPATCH_METHOD, 2, {}, DISP_E_BADPARAMCOUNT, kUntouched},
      {"too many arguments", kRadius, DISPATCH_PROPERTYGET, 1, {}, DISP_E_BADPARAMCOUNT, kUntouched},
      {"put of a read-only property", kTwin, DISPATCH_PROPERTYPUT, 1, {DISPID_PROPERTYPUT}, DISP_E_MEMBERNOTFOUND,
       kUntouched},
      {"put on a method", kFail, DISPATCH_PROPERTYPUT, 1, {DISPID_PROPERTYPUT}, DISP_E_MEMBERNOTFOUND, kUntouched},
      {"property get of a method", kFail, DISPATCH_PROPERTYGET, 0, {}, DISP_E_MEMBERNOTFOUND, kUntouched},
      {"method call of a property", kRadius, DISPATCH_METHOD, 0, {}, DISP_E_MEMBERNOTFOUND, kUntouched},
      {"put by reference of a value property", kRadius, DISPATCH_PROPERTYPUTREF, 1, {DISPID_PROPERTYPUT},
       DISP_E_MEMBERNOTFOUND, kUntouched},
      {"the member's own failure, unwrapped", kFail, DISPATCH_METHOD, 0, {}, kShapeFailure, kUntouched},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<VARIANT> values(c.argCount, I4(1));
    // CheckParams requires the named array only when cNamedArgs is non-zero, so an empty list's
    // data() is acceptable here.
    DISPPARAMS params{values.data(), const_cast<DISPID*>(c.named.data()), static_cast<UINT>(values.size()),
                      static_cast<UINT>(c.named.size())};
    result_.v = I4(42);  // a failed call leaves the result empty
    argErr_ = kUntouched;
    EXPECT_EQ(Dispatch()->Invoke(c.id, GUID_NULL, 0, c.flags, &params, &result_.v, nullptr, &argErr_), c.hr);
    EXPECT_EQ(result_.v.vt, VT_EMPTY);
    EXPECT_EQ(argErr_, c.argErr);
  }
  // No refused put reached the setter, so the radius still holds the value the fixture started
  // with.
  EXPECT_EQ(shape_->radius, 1.0);
}

TEST_F(ShapeTest, MalformedCallsAreRefused) {
  // Invoke accepts only GUID_NULL as its interface ID.
  const IID& notNull = IID_ITestShape;
  Args none;
  EXPECT_EQ(Dispatch()->Invoke(kRadius, notNull, 0, DISPATCH_PROPERTYGET, none.params(), &result_.v, nullptr,
                               nullptr),
            DISP_E_UNKNOWNINTERFACE);
  EXPECT_EQ(Dispatch()->Invoke(kRadius, GUID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, &result_.v, nullptr, nullptr),
            E_INVALIDARG);
  // A count of one argument with no array to hold it fails CheckParams with E_INVALIDARG.
  DISPPARAMS missingArray{nullptr, nullptr, 1, 0};
  EXPECT_EQ(Dispatch()->Invoke(kRadius, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &missingArray, &result_.v, nullptr,
                               nullptr),
            E_INVALIDARG);
}

// ---- Which member answers ----

TEST_F(ShapeTest, MethodOrPropertyGetIsDecidedByTheDispid) {
  // VB sends DISPATCH_METHOD | DISPATCH_PROPERTYGET for reads and calls alike.
  const WORD either = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
  shape_->radius = 3.0;
  Args none;
  // SelectMember turns both flags into one mask and takes the first member with this DISPID whose
  // kind falls in it. Here that is the Radius getter, and below it is the Describe method.
  ASSERT_EQ(Call(kRadius, either, none), S_OK);
  EXPECT_EQ(result_.v.vt, VT_R8);
  EXPECT_EQ(result_.v.dblVal, 3.0);

  Args prefix{Str(u"box")};
  ASSERT_EQ(Call(kDescribe, either, prefix), S_OK);
  ASSERT_EQ(result_.v.vt, VT_BSTR);
  EXPECT_EQ(Text(result_.v.bstrVal), u"box shape");
}

// ---- Parameters and results of each type ----

TEST_F(ShapeTest, BstrGoesInAndComesOutOwnedByTheCaller) {
  // I4(7) is coerced to a BSTR that Invoke owns and clears after the call. The returned BSTR
  // belongs to the caller, and TearDown frees it.
  Args number{I4(7)};
  ASSERT_EQ(Call(kDescribe, DISPATCH_METHOD, number), S_OK);
  ASSERT_EQ(result_.v.vt, VT_BSTR);
  EXPECT_EQ(Text(result_.v.bstrVal), u"7 shape");

  // With no place for the result, the returned BSTR is freed (ASan sees a leak otherwise).
  Args text{Str(u"box")};
  // With a null result, Invoke calls VariantClear on the member's return value, which frees the
  // BSTR.
  EXPECT_EQ(Dispatch()->Invoke(kDescribe, GUID_NULL, 0, DISPATCH_METHOD, text.params(), nullptr, nullptr, nullptr),
            S_OK);
}

struct VariantCase {
  const char* label;
  VARIANT (*value)();
  VARTYPE received;
};

// A VT_VARIANT parameter is copied as given, by-reference forms included, so TypeOf reports the
// caller's own vt, including the VT_BYREF bit.
TEST_F(ShapeTest, VariantParameterTakesTheArgumentAsGiven) {
  // These are static for the same reason as in the put test: the captureless case lambdas point at
  // them.
  static LONG target = 5;
  static VARIANT inner = I4(5);
  const VariantCase cases[] = {
      {"integer", [] { return I4(5); }, VT_I4},
      {"text", [] { return Str(u"5"); }, VT_BSTR},
      {"empty", [] { return Empty(); }, VT_EMPTY},
      {"null", [] { return Null(); }, VT_NULL},
      {"by-reference integer", [] { return ByRef(VT_I4, &target); }, VT_BYREF | VT_I4},
      {"by-reference variant", [] { return ByRef(VT_VARIANT, &inner); }, VT_BYREF | VT_VARIANT},
  };
  for (const VariantCase& c : cases) {
    SCOPED_TRACE(c.label);
    Args args{c.value()};
    ASSERT_EQ(Call(kTypeOf, DISPATCH_METHOD, args), S_OK);
    EXPECT_EQ(result_.v.vt, VT_I2);
    EXPECT_EQ(result_.v.iVal, static_cast<SHORT>(c.received));
  }
}

struct BoolCase {
  const char* label;
  VARIANT (*value)();
  VARIANT_BOOL expected;
};

TEST_F(ShapeTest, BoolPropertyCoercesToVariantBool) {
  // Declared VT_BOOL, not the SHORT it is in C++: 5 must arrive as VARIANT_TRUE.
  const BoolCase cases[] = {
      {"non-zero integer", [] { return I4(5); }, VARIANT_TRUE},
      {"zero", [] { return I4(0); }, VARIANT_FALSE},
      {"text True", [] { return Str(u"True"); }, VARIANT_TRUE},
      {"text false", [] { return Str(u"false"); }, VARIANT_FALSE},
  };
  for (const BoolCase& c : cases) {
    SCOPED_TRACE(c.label);
    // Put coerces each input to VT_BOOL before the setter sees it, so visible only ever receives
    // VARIANT_TRUE or VARIANT_FALSE here.
    ASSERT_EQ(Put(kVisible, c.value()), S_OK);
    EXPECT_EQ(shape_->visible, c.expected);
    ASSERT_EQ(Get(kVisible), S_OK);
    EXPECT_EQ(result_.v.vt, VT_BOOL);
    EXPECT_EQ(result_.v.boolVal, c.expected);
  }
}

TEST_F(ShapeTest, EnumerationTravelsAsI4) {
  // I2(2) is widened to the VT_I4 the table records for the enumeration, then stored as
  // ShapeKind::Square.
  ASSERT_EQ(Put(kKind, I2(2)), S_OK);
  EXPECT_EQ(shape_->kind, ShapeKind::Square);
  ASSERT_EQ(Get(kKind), S_OK);
  EXPECT_EQ(result_.v.vt, VT_I4);
  EXPECT_EQ(result_.v.lVal, 2);
}

TEST_F(ShapeTest, InterfaceResultIsOwnedByTheCaller) {
  shape_->radius = 6.0;
  // get_Twin makes a new Shape with this radius. The reference it returns sits in result_.v until
  // TearDown clears it.
  ASSERT_EQ(Get(kTwin), S_OK);
  ASSERT_EQ(result_.v.vt, VT_DISPATCH);
  ov::ComPtr<ITestShape> twin;
  ASSERT_EQ(ov::ComPtr<IDispatch>(result_.v.pdispVal).As(twin), S_OK);
  double radius = 0;
  ASSERT_EQ(twin->get_Radius(&radius), S_OK);
  EXPECT_EQ(radius, 6.0);

  // No place for the result: the twin is released at once (TearDown checks).
  Args none;
  // With no place for the result, Invoke clears the returned VARIANT, which releases the twin at
  // once.
  EXPECT_EQ(Dispatch()->Invoke(kTwin, GUID_NULL, 0, DISPATCH_PROPERTYGET, none.params(), nullptr, nullptr, nullptr),
            S_OK);
}

TEST_F(ShapeTest, InterfaceParameterIsQueriedForItsInterface) {
  auto other = ov::ComObject<Shape>::Create();
  other->radius = 8.0;
  IDispatch* otherDispatch = static_cast<ITestShape*>(other.get());

  Args asDispatch{Disp(otherDispatch)};
  ASSERT_EQ(Call(kCopyFrom, DISPATCH_METHOD, asDispatch), S_OK);
  EXPECT_EQ(shape_->radius, 8.0);

  other->radius = 9.0;
  // A VT_UNKNOWN argument is coerced to the VT_DISPATCH parameter type before CopyFrom sees it.
  Args asUnknown{Unk(otherDispatch)};
  ASSERT_EQ(Call(kCopyFrom, DISPATCH_METHOD, asUnknown), S_OK);
  EXPECT_EQ(shape_->radius, 9.0);

  auto plain = ov::ComObject<Plain>::Create();
  Args wrongObject{Disp(static_cast<IDispatch*>(plain.get()))};
  // Plain is not an ITestShape, so the test expects a type mismatch and the radius left at 9.0.
  EXPECT_EQ(Call(kCopyFrom, DISPATCH_METHOD, wrongObject), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(shape_->radius, 9.0);
}

}  // namespace
