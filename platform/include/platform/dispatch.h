#pragma once
// IDispatch for dual interfaces, served from one table per interface.
//
// There is no type library runtime here, so each dual interface describes its
// members once (name, DISPID, kind, parameter types, and a function that calls the
// vtable method) and GetIDsOfNames, Invoke and GetTypeInfo are answered from that
// description, with the documented behaviour of a type-library-driven Invoke.
//
//   // in the header that defines IFoo (declared there so every user sees it):
//   template <> const ov::DispInterfaceInfo& ov::DispatchTraits<IFoo>::Info();
//   // in one source file:
//   template <> const ov::DispInterfaceInfo& ov::DispatchTraits<IFoo>::Info() {
//     static const ov::DispInterfaceInfo info{IID_IFoo, "IFoo", {
//         ov::DispGet<&IFoo::get_Radius>("Radius", 1),
//         ov::DispPut<&IFoo::put_Radius>("Radius", 1),
//         ov::DispGet<&IFoo::get_Visible, VT_BOOL>("Visible", 2),
//         ov::DispMethod<&IFoo::SetCoords>("SetCoords", 3)}};
//     return info;
//   }
//   class Foo : public ov::DualInterface<IFoo> {
//     OV_INTERFACE_TABLE(Foo, OV_INTERFACE(IFoo), OV_INTERFACE_AS(IID_IDispatch, IFoo))
//     ...   // IFoo's own methods only
//   };
#include <array>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/export.h"
#include "platform/oleauto.h"
#include "platform/typeinfo.h"

namespace ov {

// ---- The description of a dual interface ---------------------------------------

// Calls one member on the interface pointer with arguments already coerced to the
// member's parameter types, in declaration order; writes the [out, retval] value to
// *result (only on success). iface points at the interface that declares the
// method; single-inheritance interfaces share that address with their bases.
// args belong to the caller: a VT_VARIANT slot is the caller's argument itself.
using DispInvoker = HRESULT (*)(void* iface, VARIANT* args, VARIANT* result);

struct DispMember {
  std::string name;             // matched without letter case
  DISPID id;                    // a getter and its setter share it, and the name
  WORD kind;                    // DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT
  std::vector<VARTYPE> params;  // input parameter types in declaration order
  VARTYPE result;               // VT_EMPTY when the member returns nothing
  DispInvoker invoke;
  std::string doc{};            // the help string type information reports; empty: none
};

struct DispInterfaceInfo {
  IID iid;
  std::string name;
  std::vector<DispMember> members;
  std::string doc{};  // the interface's help string; empty: none
};

// A member with the help string its type information reports.
inline DispMember Described(DispMember member, std::string doc) {
  member.doc = std::move(doc);
  return member;
}

// ---- Bindings deduced from a member-function pointer ---------------------------
//
// Parameter types map: double->VT_R8, float->VT_R4, LONG->VT_I4, SHORT->VT_I2,
// BYTE->VT_UI1, CHAR->VT_I1, USHORT->VT_UI2, ULONG->VT_UI4, LONGLONG->VT_I8,
// ULONGLONG->VT_UI8, an enum of 4 bytes->VT_I4, BSTR->VT_BSTR, VARIANT (by value),
// const VARIANT* and (not trailing) VARIANT*->VT_VARIANT, IDispatch*->VT_DISPATCH,
// IUnknown*->VT_UNKNOWN, and a pointer to another interface->VT_DISPATCH when it
// derives from IDispatch, else VT_UNKNOWN (the argument is queried for that
// interface; one that does not answer it is DISP_E_TYPEMISMATCH).
// A trailing non-const pointer to one of those types (double*, BSTR*, VARIANT*,
// IFoo** ...) of a getter or a method is the [out, retval] result.
//
// Types, when given, name the VARTYPE of every C++ parameter in declaration order,
// the retval included; VT_EMPTY keeps the deduced one. An override must share the
// deduced type's storage: VT_BOOL for SHORT (VARIANT_BOOL is SHORT, so it cannot be
// told apart), VT_DATE for double, VT_ERROR or VT_INT for LONG, VT_UINT for ULONG.
//   ov::DispPut<&IFoo::put_Visible, VT_BOOL>("Visible", 2)
//   ov::DispMethod<&IFoo::Show, VT_EMPTY, VT_BOOL>("Show", 4)   // Show(LONG, VARIANT_BOOL)
template <auto Method, VARTYPE... Types>
DispMember DispMethod(std::string name, DISPID id);
template <auto Getter, VARTYPE... Types>
DispMember DispGet(std::string name, DISPID id);
template <auto Setter, VARTYPE... Types>
DispMember DispPut(std::string name, DISPID id);

// The description of dual interface I; specialised once for each dual interface.
template <class I>
struct DispatchTraits {
  static const DispInterfaceInfo& Info();
};

// ---- The core, usable directly --------------------------------------------------

// The first name is the member; parameter names are not described, so further
// names answer DISPID_UNKNOWN and the call DISP_E_UNKNOWNNAME.
OV_PLATFORM_API HRESULT DispatchGetIDsOfNames(const DispInterfaceInfo& info, LPOLESTR* names, UINT count,
                                              DISPID* ids);
// Invoke with the Windows rules: rgvarg holds the arguments last first, each is
// coerced to its parameter type (puArgErr names the rgvarg index that failed), a
// put needs the one named argument DISPID_PROPERTYPUT, other named arguments are
// refused, the member's own failure is answered as it is. excep is never filled.
OV_PLATFORM_API HRESULT DispatchInvoke(const DispInterfaceInfo& info, void* iface, DISPID id, WORD flags,
                                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep, UINT* argErr);
// A TKIND_DISPATCH type information object over a copy of info.
OV_PLATFORM_API HRESULT CreateTypeInfo(const DispInterfaceInfo& info, ITypeInfo** out);

// What is wrong with a hand-written table (DISPIDs shared by different names, two
// getters for one DISPID, a setter without a value ...), one sentence per fault;
// empty when the table is sound. For the tests of each server.
OV_PLATFORM_API std::vector<std::string> DispInterfaceProblems(const DispInterfaceInfo& info);

// ---- IDispatch implementations ---------------------------------------------------

// Implements IDispatch's four methods of dual interface I (which derives from
// IDispatch) from DispatchTraits<I>::Info(); a class derives from DualInterface<I>
// instead of I.
template <class I>
class DualInterface : public I {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo != 0) return DISP_E_BADINDEX;
    return CreateTypeInfo(DispatchTraits<I>::Info(), ppTInfo);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                          DISPID* rgDispId) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispatchGetIDsOfNames(DispatchTraits<I>::Info(), rgszNames, cNames, rgDispId);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return DispatchInvoke(DispatchTraits<I>::Info(), static_cast<I*>(this), dispIdMember, wFlags, pDispParams,
                          pVarResult, pExcepInfo, puArgErr);
  }
};

// For interfaces that derive from IDispatch but have no type information: no
// names, no members. GetTypeInfo answers E_NOTIMPL, as there is none to index into
// (GetTypeInfoCount says 0, so well-behaved callers never ask).
template <class I>
class NoTypeInfoDispatch : public I {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override {
    if (ppTInfo) *ppTInfo = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId) override {
    if (rgDispId)
      for (UINT i = 0; i < cNames; ++i) rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
};

}  // namespace ov

// ---- How the bindings work -------------------------------------------------------
// A binding reads the member-function type, works out the VARTYPE of each
// parameter at compile time, and instantiates one invoker that unpacks the coerced
// VARIANTs into C++ arguments and packs the retval into a VARIANT.
namespace ov::dispatch_detail {

// VarType<T>: the VARTYPE of a C++ value type and the VARIANT field that holds it.
template <class T>
struct VarType {};

#define OV_DISP_VALUE_TYPE(Type, Vt, field)                     \
  template <>                                                   \
  struct VarType<Type> {                                        \
    static constexpr VARTYPE vt = Vt;                           \
    static Type Get(const VARIANT& v) { return v.field; }       \
    static void Put(VARIANT& v, Type value) { v.field = value; } \
  }
OV_DISP_VALUE_TYPE(double, VT_R8, dblVal);
OV_DISP_VALUE_TYPE(float, VT_R4, fltVal);
OV_DISP_VALUE_TYPE(LONG, VT_I4, lVal);
OV_DISP_VALUE_TYPE(SHORT, VT_I2, iVal);
OV_DISP_VALUE_TYPE(BYTE, VT_UI1, bVal);
OV_DISP_VALUE_TYPE(CHAR, VT_I1, cVal);
OV_DISP_VALUE_TYPE(USHORT, VT_UI2, uiVal);
OV_DISP_VALUE_TYPE(ULONG, VT_UI4, ulVal);
OV_DISP_VALUE_TYPE(LONGLONG, VT_I8, llVal);
OV_DISP_VALUE_TYPE(ULONGLONG, VT_UI8, ullVal);
OV_DISP_VALUE_TYPE(BSTR, VT_BSTR, bstrVal);
OV_DISP_VALUE_TYPE(IDispatch*, VT_DISPATCH, pdispVal);
OV_DISP_VALUE_TYPE(IUnknown*, VT_UNKNOWN, punkVal);
#undef OV_DISP_VALUE_TYPE

// Enumerations travel as VT_I4, as a type library describes them.
template <class T>
  requires(std::is_enum_v<T> && sizeof(T) == sizeof(LONG))
struct VarType<T> {
  static constexpr VARTYPE vt = VT_I4;
  static T Get(const VARIANT& v) { return static_cast<T>(v.lVal); }
  static void Put(VARIANT& v, T value) { v.lVal = static_cast<LONG>(value); }
};

template <class T>
concept ValueType = requires { VarType<T>::vt; };

// An interface other than IUnknown and IDispatch themselves.
template <class T>
concept OtherInterface = std::is_class_v<T> && std::is_base_of_v<IUnknown, T> && !std::is_same_v<T, IUnknown> &&
                         !std::is_same_v<T, IDispatch>;
template <class T>
concept OtherInterfacePtr = std::is_pointer_v<T> && OtherInterface<std::remove_pointer_t<T>>;

template <class T>
concept VariantParam =
    std::is_same_v<T, VARIANT> || std::is_same_v<T, const VARIANT*> || std::is_same_v<T, VARIANT*>;

template <class P>
concept RetvalParam = std::is_pointer_v<P> && !std::is_const_v<std::remove_pointer_t<P>> &&
                      (ValueType<std::remove_pointer_t<P>> || OtherInterfacePtr<std::remove_pointer_t<P>> ||
                       std::is_same_v<std::remove_pointer_t<P>, VARIANT>);

template <class>
inline constexpr bool kUnsupported = false;

// The VARTYPE of an input parameter of type T (or of the value a retval points at).
template <class T>
constexpr VARTYPE VtOf() {
  if constexpr (ValueType<T>) {
    return VarType<T>::vt;
  } else if constexpr (OtherInterfacePtr<T>) {
    return std::is_base_of_v<IDispatch, std::remove_pointer_t<T>> ? VT_DISPATCH : VT_UNKNOWN;
  } else if constexpr (VariantParam<T>) {
    return VT_VARIANT;
  } else {
    static_assert(kUnsupported<T>, "this parameter type has no automation mapping");
    return VT_EMPTY;
  }
}

template <class F>
struct Signature {
  static_assert(kUnsupported<F>, "a dispatch binding takes a pointer to an interface method returning HRESULT");
};
template <class C, class... A>
struct Signature<HRESULT (C::*)(A...)> {
  using Class = C;
  using Params = std::tuple<A...>;
  static constexpr std::size_t arity = sizeof...(A);
};

template <class Params, std::size_t N = std::tuple_size_v<Params>>
constexpr bool EndsInRetval() {
  if constexpr (N == 0)
    return false;
  else
    return RetvalParam<std::tuple_element_t<N - 1, Params>>;
}

// The VARTYPE of parameter K; for the retval, of the value it points at.
template <class Params, bool HasRetval, std::size_t K>
constexpr VARTYPE VtAt() {
  using P = std::tuple_element_t<K, Params>;
  if constexpr (HasRetval && K + 1 == std::tuple_size_v<Params>)
    return VtOf<std::remove_pointer_t<P>>();
  else
    return VtOf<P>();
}

template <class Params, bool HasRetval, std::size_t... K>
constexpr auto DeducedVts(std::index_sequence<K...>) {
  return std::array<VARTYPE, sizeof...(K)>{VtAt<Params, HasRetval, K>()...};
}

// The type whose VARIANT field an override shares.
constexpr VARTYPE StorageOf(VARTYPE vt) {
  switch (vt) {
    case VT_BOOL: return VT_I2;
    case VT_DATE: return VT_R8;
    case VT_ERROR:
    case VT_INT: return VT_I4;
    case VT_UINT: return VT_UI4;
    default: return vt;
  }
}

template <std::size_t N, VARTYPE... Types>
constexpr bool OverridesFit(std::array<VARTYPE, N> deduced) {
  if constexpr (sizeof...(Types) != 0) {
    std::array<VARTYPE, N> given{Types...};
    for (std::size_t i = 0; i < N; ++i)
      if (given[i] != VT_EMPTY && StorageOf(given[i]) != deduced[i]) return false;
  }
  return true;
}

template <std::size_t N, VARTYPE... Types>
constexpr std::array<VARTYPE, N> WithOverrides(std::array<VARTYPE, N> deduced) {
  if constexpr (sizeof...(Types) != 0) {
    std::array<VARTYPE, N> given{Types...};
    for (std::size_t i = 0; i < N; ++i)
      if (given[i] != VT_EMPTY) deduced[i] = given[i];
  }
  return deduced;
}

// ArgSlot<T>: the C++ argument of type T taken from its coerced VARIANT, alive for
// the call.
template <class T>
class ArgSlot {
 public:
  explicit ArgSlot(VARIANT& v) : value_(VarType<T>::Get(v)) {}
  HRESULT status() const { return S_OK; }
  T get() const { return value_; }

 private:
  T value_;
};

template <VariantParam T>
class ArgSlot<T> {
 public:
  explicit ArgSlot(VARIANT& v) : variant_(&v) {}
  HRESULT status() const { return S_OK; }
  T get() const {
    if constexpr (std::is_pointer_v<T>)
      return variant_;
    else
      return *variant_;
  }

 private:
  VARIANT* variant_;
};

template <OtherInterfacePtr T>
class ArgSlot<T> {
  using Interface = std::remove_pointer_t<T>;

 public:
  explicit ArgSlot(VARIANT& v) {
    IUnknown* source = v.vt == VT_DISPATCH ? v.pdispVal : v.punkVal;
    if (source && FAILED(source->QueryInterface(IidOf<Interface>(), ptr_.PutVoid()))) status_ = DISP_E_TYPEMISMATCH;
  }
  HRESULT status() const { return status_; }
  T get() const { return ptr_.get(); }

 private:
  ComPtr<Interface> ptr_;
  HRESULT status_ = S_OK;
};

// RetvalSlot<T>: the [out, retval] storage; its value moves into the result VARIANT,
// which then owns it (BSTR, interface reference).
template <class T>
struct RetvalSlot {
  T value{};
  T* address() { return &value; }
  void MoveTo(VARIANT& out, VARTYPE vt) {
    out.vt = vt;
    VarType<T>::Put(out, value);
  }
};

template <>
struct RetvalSlot<VARIANT> {
  VARIANT value{};  // VT_EMPTY
  VARIANT* address() { return &value; }
  void MoveTo(VARIANT& out, VARTYPE) { out = value; }
};

template <OtherInterfacePtr T>
struct RetvalSlot<T> {
  T value = nullptr;
  T* address() { return &value; }
  void MoveTo(VARIANT& out, VARTYPE vt) {
    out.vt = vt;
    if constexpr (std::is_base_of_v<IDispatch, std::remove_pointer_t<T>>)
      out.pdispVal = value;
    else
      out.punkVal = value;
  }
};

template <auto Method, bool HasRetval, VARTYPE ResultVt, std::size_t... K>
HRESULT Call(void* iface, VARIANT* args, VARIANT* result, std::index_sequence<K...>) {
  using Sig = Signature<decltype(Method)>;
  using Params = typename Sig::Params;
  std::tuple<ArgSlot<std::tuple_element_t<K, Params>>...> slots{args[K]...};
  HRESULT status = S_OK;
  ((status = FAILED(status) ? status : std::get<K>(slots).status()), ...);
  if (FAILED(status)) return status;

  auto* self = static_cast<typename Sig::Class*>(iface);
  if constexpr (HasRetval) {
    RetvalSlot<std::remove_pointer_t<std::tuple_element_t<sizeof...(K), Params>>> out;
    HRESULT hr = (self->*Method)(std::get<K>(slots).get()..., out.address());
    // A failing method owns nothing it may have written (COM's [out] rule).
    if (SUCCEEDED(hr)) out.MoveTo(*result, ResultVt);
    return hr;
  } else {
    return (self->*Method)(std::get<K>(slots).get()...);
  }
}

template <auto Method, bool HasRetval, VARTYPE ResultVt>
HRESULT Invoke(void* iface, VARIANT* args, VARIANT* result) {
  constexpr std::size_t inputs = Signature<decltype(Method)>::arity - (HasRetval ? 1 : 0);
  return Call<Method, HasRetval, ResultVt>(iface, args, result, std::make_index_sequence<inputs>{});
}

template <auto Method, bool HasRetval, VARTYPE... Types>
DispMember MakeMember(std::string name, DISPID id, WORD kind) {
  using Sig = Signature<decltype(Method)>;
  constexpr std::size_t arity = Sig::arity;
  static_assert(sizeof...(Types) == 0 || sizeof...(Types) == arity,
                "list one VARTYPE for every parameter of the method (VT_EMPTY keeps the deduced one)");
  constexpr std::array<VARTYPE, arity> deduced =
      DeducedVts<typename Sig::Params, HasRetval>(std::make_index_sequence<arity>{});
  static_assert(OverridesFit<arity, Types...>(deduced),
                "an overriding VARTYPE must share the parameter's storage (VT_BOOL for SHORT, VT_DATE for "
                "double, VT_ERROR or VT_INT for LONG, VT_UINT for ULONG)");
  constexpr std::array<VARTYPE, arity> vts = WithOverrides<arity, Types...>(deduced);
  constexpr std::size_t inputs = arity - (HasRetval ? 1 : 0);
  constexpr VARTYPE result = HasRetval ? vts[arity - 1] : VARTYPE{VT_EMPTY};
  return DispMember{std::move(name), id, kind, std::vector<VARTYPE>(vts.begin(), vts.begin() + inputs), result,
                    &Invoke<Method, HasRetval, result>};
}

}  // namespace ov::dispatch_detail

namespace ov {

template <auto Method, VARTYPE... Types>
DispMember DispMethod(std::string name, DISPID id) {
  using Params = typename dispatch_detail::Signature<decltype(Method)>::Params;
  return dispatch_detail::MakeMember<Method, dispatch_detail::EndsInRetval<Params>(), Types...>(std::move(name), id,
                                                                                                DISPATCH_METHOD);
}

template <auto Getter, VARTYPE... Types>
DispMember DispGet(std::string name, DISPID id) {
  using Params = typename dispatch_detail::Signature<decltype(Getter)>::Params;
  static_assert(dispatch_detail::EndsInRetval<Params>(), "a property getter ends in its [out, retval] pointer");
  return dispatch_detail::MakeMember<Getter, true, Types...>(std::move(name), id, DISPATCH_PROPERTYGET);
}

template <auto Setter, VARTYPE... Types>
DispMember DispPut(std::string name, DISPID id) {
  using Params = typename dispatch_detail::Signature<decltype(Setter)>::Params;
  static_assert(std::tuple_size_v<Params> >= 1, "a property setter takes the new value");
  return dispatch_detail::MakeMember<Setter, false, Types...>(std::move(name), id, DISPATCH_PROPERTYPUT);
}

}  // namespace ov
