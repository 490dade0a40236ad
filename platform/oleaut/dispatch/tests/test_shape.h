#pragma once
// A small dual interface, the object behind it, and the helpers the tests use to
// drive it through IDispatch as an automation client would.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "platform/com_object.h"
#include "platform/dispatch.h"

enum class ShapeKind : LONG { Circle = 1, Square = 2 };

struct ITestShape : IDispatch {
  STDMETHOD(get_Radius)(double* value) = 0;
  STDMETHOD(put_Radius)(double value) = 0;
  STDMETHOD(get_Visible)(VARIANT_BOOL* value) = 0;
  STDMETHOD(put_Visible)(VARIANT_BOOL value) = 0;
  STDMETHOD(Describe)(BSTR prefix, BSTR* text) = 0;     // prefix + " shape"
  STDMETHOD(TypeOf)(VARIANT value, SHORT* vt) = 0;      // the VARTYPE the member received
  STDMETHOD(SetCoords)(double x, LONG y, SHORT z) = 0;
  STDMETHOD(Fail)() = 0;                                // answers kShapeFailure
  STDMETHOD(get_Twin)(ITestShape** twin) = 0;           // a new shape of the same radius
  STDMETHOD(CopyFrom)(ITestShape* other) = 0;           // takes the other's radius
  STDMETHOD(get_Kind)(ShapeKind* kind) = 0;
  STDMETHOD(put_Kind)(ShapeKind kind) = 0;
};
OV_DECLARE_IID(ITestShape, "6A3E51C0-2B7D-4F38-9E0A-5C1D2E3F4A51");
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<ITestShape>::Info();

constexpr DISPID kRadius = 1;
constexpr DISPID kVisible = 2;
constexpr DISPID kDescribe = 3;
constexpr DISPID kTypeOf = 4;
constexpr DISPID kSetCoords = 5;
constexpr DISPID kFail = 6;
constexpr DISPID kTwin = 7;
constexpr DISPID kCopyFrom = 8;
constexpr DISPID kKind = 9;

constexpr HRESULT kShapeFailure = E_ACCESSDENIED;

class Shape : public ov::DualInterface<ITestShape> {
 public:
  OV_INTERFACE_TABLE(Shape, OV_INTERFACE(ITestShape), OV_INTERFACE_AS(IID_IDispatch, ITestShape))

  double radius = 1.0;
  VARIANT_BOOL visible = VARIANT_FALSE;
  double x = 0;
  LONG y = 0;
  SHORT z = 0;
  ShapeKind kind = ShapeKind::Circle;

  HRESULT STDMETHODCALLTYPE get_Radius(double* value) override;
  HRESULT STDMETHODCALLTYPE put_Radius(double value) override;
  HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL* value) override;
  HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL value) override;
  HRESULT STDMETHODCALLTYPE Describe(BSTR prefix, BSTR* text) override;
  HRESULT STDMETHODCALLTYPE TypeOf(VARIANT value, SHORT* vt) override;
  HRESULT STDMETHODCALLTYPE SetCoords(double x, LONG y, SHORT z) override;
  HRESULT STDMETHODCALLTYPE Fail() override;
  HRESULT STDMETHODCALLTYPE get_Twin(ITestShape** twin) override;
  HRESULT STDMETHODCALLTYPE CopyFrom(ITestShape* other) override;
  HRESULT STDMETHODCALLTYPE get_Kind(ShapeKind* kind) override;
  HRESULT STDMETHODCALLTYPE put_Kind(ShapeKind kind) override;
};

// An IDispatch object with no type information.
class Plain : public ov::NoTypeInfoDispatch<IDispatch> {
 public:
  OV_INTERFACE_TABLE(Plain, OV_INTERFACE(IDispatch))
};

// ---- VARIANT values for arguments ----
VARIANT R8(double v);
VARIANT R4(float v);
VARIANT I4(LONG v);
VARIANT I2(SHORT v);
VARIANT Bool(VARIANT_BOOL v);
VARIANT Str(const char16_t* text);  // owns a new BSTR
VARIANT Null();
VARIANT Empty();
VARIANT Disp(IDispatch* p);         // owns a new reference
VARIANT Unk(IUnknown* p);           // owns a new reference
VARIANT ByRef(VARTYPE vt, void* target);

// A VARIANT cleared when it goes.
struct OwnedVariant {
  VARIANT v{};
  OwnedVariant() = default;
  OwnedVariant(const OwnedVariant&) = delete;
  OwnedVariant& operator=(const OwnedVariant&) = delete;
  ~OwnedVariant() { VariantClear(&v); }
};

// The arguments of one call, given first to last as a caller writes them and held
// last first as DISPPARAMS wants them; they own their values.
class Args {
 public:
  Args(std::initializer_list<VARIANT> firstToLast = {});
  Args(const Args&) = delete;
  Args& operator=(const Args&) = delete;
  ~Args();
  // The named arguments, rgdispidNamedArgs[0] first.
  Args& Named(std::vector<DISPID> ids);
  Args& AsPut() { return Named({DISPID_PROPERTYPUT}); }
  DISPPARAMS* params();

 private:
  std::vector<VARIANT> rgvarg_;
  std::vector<DISPID> named_;
  DISPPARAMS params_{};
};

std::u16string Text(BSTR b);

constexpr UINT kUntouched = 0xDEAD;

// Holds one shape and calls it through IDispatch::Invoke; every shape a test made
// must be gone when it ends.
class ShapeTest : public ::testing::Test {
 protected:
  void TearDown() override;

  IDispatch* Dispatch() const { return static_cast<ITestShape*>(shape_.get()); }
  // Invokes with IID_NULL; the result lands in result_, a failing argument in argErr_.
  HRESULT Call(DISPID id, WORD flags, Args& args);
  HRESULT Put(DISPID id, VARIANT value);
  HRESULT Get(DISPID id);

  const LONG locksBefore_ = ov::ServerModule().LockCount();  // before shape_ is made
  ov::ComPtr<ov::ComObject<Shape>> shape_ = ov::ComObject<Shape>::Create();
  OwnedVariant result_;
  UINT argErr_ = kUntouched;
};
