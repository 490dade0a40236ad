/*
 * Builds the server side of the dispatch tests: a test-wide module whose lock count reveals leaked
 * objects, the ITestShape table binding each Shape accessor and method to a name and DISPID, and
 * the Shape object, which stores into plain fields. The VARIANT builders and Args produce
 * arguments in rgvarg order and own what they hold. ShapeTest's Call, Put and Get send everything
 * through Dispatch()->Invoke. TearDown releases the result and the shape before it checks the lock
 * count against locksBefore_.
 */
#include "test_shape.h"

#include <algorithm>
#include <string>

#include "platform/owned_values.h"

namespace {
int anchor;
}

// The module is created once, on the first call, and TearDown compares its LockCount with
// locksBefore_.
ov::ComModule& ov::ServerModule() {
  static ov::ComModule module({}, nullptr, &anchor);
  return module;
}

template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<ITestShape>::Info() {
  // Each property's getter and setter share a name and a DISPID, as DispInterfaceProblems
  // requires. Visible passes VT_BOOL so that its SHORT is described as a Boolean.
  static const DispInterfaceInfo info{IID_ITestShape,
                                      "ITestShape",
                                      {
                                          DispGet<&ITestShape::get_Radius>("Radius", kRadius),
                                          DispPut<&ITestShape::put_Radius>("Radius", kRadius),
                                          DispGet<&ITestShape::get_Visible, VT_BOOL>("Visible", kVisible),
                                          DispPut<&ITestShape::put_Visible, VT_BOOL>("Visible", kVisible),
                                          Described(DispMethod<&ITestShape::Describe>("Describe", kDescribe), "Says what it is."),
                                          DispMethod<&ITestShape::TypeOf>("TypeOf", kTypeOf),
                                          DispMethod<&ITestShape::SetCoords>("SetCoords", kSetCoords),
                                          DispMethod<&ITestShape::Fail>("Fail", kFail),
                                          DispGet<&ITestShape::get_Twin>("Twin", kTwin),
                                          DispMethod<&ITestShape::CopyFrom>("CopyFrom", kCopyFrom),
                                          DispGet<&ITestShape::get_Kind>("Kind", kKind),
                                          DispPut<&ITestShape::put_Kind>("Kind", kKind),
                                      },
                                      "ITestShape Interface"};
  return info;
}

// ---- Shape ----

HRESULT Shape::get_Radius(double* value) {
  return ov::ComBoundary([&] { ov::Deref(value) = radius; });
}
HRESULT Shape::put_Radius(double value) {
  radius = value;
  return S_OK;
}
HRESULT Shape::get_Visible(VARIANT_BOOL* value) {
  return ov::ComBoundary([&] { ov::Deref(value) = visible; });
}
HRESULT Shape::put_Visible(VARIANT_BOOL value) {
  visible = value;
  return S_OK;
}
HRESULT Shape::Describe(BSTR prefix, BSTR* text) {
  return ov::ComBoundary([&] {
    BSTR& slot = ov::Deref(text);
    // Detach passes the new BSTR to the caller's slot, and Invoke then either hands it to the
    // result or frees it.
    slot = ov::BstrText(Text(prefix) + u" shape").Detach();
  });
}
HRESULT Shape::TypeOf(VARIANT value, SHORT* vt) {
  // For a VT_VARIANT parameter the value arrives as the caller gave it, so its vt may carry
  // VT_BYREF.
  return ov::ComBoundary([&] { ov::Deref(vt) = static_cast<SHORT>(value.vt); });
}
HRESULT Shape::SetCoords(double newX, LONG newY, SHORT newZ) {
  x = newX;
  y = newY;
  z = newZ;
  return S_OK;
}
HRESULT Shape::Fail() { return kShapeFailure; }
HRESULT Shape::get_Twin(ITestShape** twin) {
  return ov::ComBoundary([&] {
    ITestShape*& slot = ov::Deref(twin);
    auto made = ov::ComObject<Shape>::Create();
    made->radius = radius;
    // Detach hands the new shape's reference to the caller.
    slot = made.Detach();
  });
}
HRESULT Shape::CopyFrom(ITestShape* other) {
  if (!other) return E_POINTER;
  // Reads the other shape's radius through its interface straight into this shape's field.
  return other->get_Radius(&radius);
}
HRESULT Shape::get_Kind(ShapeKind* value) {
  return ov::ComBoundary([&] { ov::Deref(value) = kind; });
}
HRESULT Shape::put_Kind(ShapeKind value) {
  kind = value;
  return S_OK;
}

// ---- Values ----

namespace {
VARIANT Make(VARTYPE vt) {
  VARIANT v{};
  v.vt = vt;
  return v;
}
}  // namespace

VARIANT R8(double value) {
  VARIANT v = Make(VT_R8);
  v.dblVal = value;
  return v;
}
VARIANT R4(float value) {
  VARIANT v = Make(VT_R4);
  v.fltVal = value;
  return v;
}
VARIANT I4(LONG value) {
  VARIANT v = Make(VT_I4);
  v.lVal = value;
  return v;
}
VARIANT I2(SHORT value) {
  VARIANT v = Make(VT_I2);
  v.iVal = value;
  return v;
}
VARIANT Bool(VARIANT_BOOL value) {
  VARIANT v = Make(VT_BOOL);
  v.boolVal = value;
  return v;
}
VARIANT Str(const char16_t* text) {
  VARIANT v = Make(VT_BSTR);
  // The VARIANT owns this BSTR, and VariantClear in Args or in the test frees it.
  v.bstrVal = SysAllocString(text);
  return v;
}
VARIANT Null() { return Make(VT_NULL); }
VARIANT Empty() { return Make(VT_EMPTY); }
VARIANT Disp(IDispatch* p) {
  VARIANT v = Make(VT_DISPATCH);
  v.pdispVal = p;
  // The VARIANT holds its own reference, which VariantClear releases, so the caller keeps theirs.
  if (p) p->AddRef();
  return v;
}
VARIANT Unk(IUnknown* p) {
  VARIANT v = Make(VT_UNKNOWN);
  v.punkVal = p;
  if (p) p->AddRef();
  return v;
}
VARIANT ByRef(VARTYPE vt, void* target) {
  VARIANT v = Make(static_cast<VARTYPE>(VT_BYREF | vt));
  // The target is not owned, and VariantClear leaves it alone, so it must outlive the VARIANT.
  v.byref = target;
  return v;
}

std::u16string Text(BSTR b) { return std::u16string(ov::BstrChars(b)); }

// ---- Args ----

Args::Args(std::initializer_list<VARIANT> firstToLast) : rgvarg_(firstToLast.begin(), firstToLast.end()) {
  // Callers list the arguments first to last, but rgvarg holds them last first.
  std::reverse(rgvarg_.begin(), rgvarg_.end());
}
Args::~Args() {
  for (VARIANT& v : rgvarg_) VariantClear(&v);
}
Args& Args::Named(std::vector<DISPID> ids) {
  named_ = std::move(ids);
  return *this;
}
DISPPARAMS* Args::params() {
  // The params are rebuilt on each call, so their pointers follow the vectors after Named replaces
  // the named list.
  params_ = DISPPARAMS{rgvarg_.data(), named_.data(), static_cast<UINT>(rgvarg_.size()),
                       static_cast<UINT>(named_.size())};
  return &params_;
}

// ---- ShapeTest ----

void ShapeTest::TearDown() {
  // The result is cleared first, because a twin held there keeps a shape alive and would show up
  // as a leak.
  VariantClear(&result_.v);
  shape_.Reset();
  EXPECT_EQ(ov::ServerModule().LockCount(), locksBefore_) << "a shape is still alive: a reference leaked";
}

HRESULT ShapeTest::Call(DISPID id, WORD flags, Args& args) {
  // Invoke's VariantInit would overwrite an earlier BSTR or interface without freeing it, so the
  // result is cleared here.
  VariantClear(&result_.v);
  // argErr_ is reset so that a test can tell whether Invoke wrote it.
  argErr_ = kUntouched;
  return Dispatch()->Invoke(id, GUID_NULL, LOCALE_USER_DEFAULT, flags, args.params(), &result_.v, nullptr, &argErr_);
}

HRESULT ShapeTest::Put(DISPID id, VARIANT value) {
  // The value moves into an Args, which clears it afterwards, so Put takes ownership of it.
  Args args{value};
  return Call(id, DISPATCH_PROPERTYPUT, args.AsPut());
}

HRESULT ShapeTest::Get(DISPID id) {
  Args none;
  return Call(id, DISPATCH_PROPERTYGET, none);
}
