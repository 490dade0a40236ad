// Invoke over a dispatch table, with the rules a type-library-driven Invoke
// follows on Windows.
//
// Shorthand: "k" is a parameter's position in declaration order; "at" is the index
// of its argument in rgvarg, which lists the arguments last first (at = cArgs-1-k).
#include <algorithm>
#include <vector>

#include "member_lookup.h"
#include "platform/com_error.h"
#include "platform/dispatch.h"

namespace ov {

namespace {

using dispatch_internal::kPutKinds;

// A put is served only by a setter. Otherwise the first member whose kind the
// flags allow: VB sends METHOD|PROPERTYGET for reads and calls alike and lets the
// DISPID decide.
const DispMember* SelectMember(const DispInterfaceInfo& info, DISPID id, WORD flags) {
  const WORD wanted = (flags & kPutKinds) ? (flags & kPutKinds) : (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET));
  auto found = std::ranges::find_if(info.members, [&](const DispMember& m) { return m.id == id && (m.kind & wanted); });
  return found == info.members.end() ? nullptr : &*found;
}

// Parameters are not named, so the only named argument there can be is the value
// of a put, DISPID_PROPERTYPUT, which callers place first.
HRESULT CheckNamedArgs(const DISPPARAMS& params, bool put, UINT* argErr) {
  if (params.cNamedArgs > params.cArgs) return DISP_E_BADPARAMCOUNT;
  if (!put) return params.cNamedArgs == 0 ? S_OK : DISP_E_NONAMEDARGS;
  if (params.cNamedArgs == 0) return DISP_E_PARAMNOTFOUND;
  if (params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT) {
    if (argErr) *argErr = 0;
    return DISP_E_PARAMNOTFOUND;
  }
  return params.cNamedArgs == 1 ? S_OK : DISP_E_NONAMEDARGS;
}

// The arguments of one call after coercion, in declaration order. A slot that
// shows the caller's own argument (a VT_VARIANT parameter, or an argument that
// already has the parameter's type) is not ours to clear.
class CoercedArgs {
 public:
  explicit CoercedArgs(std::size_t count) : values_(count, VARIANT{}), owned_(count, false) {}
  CoercedArgs(const CoercedArgs&) = delete;
  CoercedArgs& operator=(const CoercedArgs&) = delete;
  ~CoercedArgs() {
    for (std::size_t k = 0; k < values_.size(); ++k)
      if (owned_[k]) VariantClear(&values_[k]);
  }

  HRESULT Coerce(std::size_t k, const VARIANT& arg, VARTYPE vt) {
    if (vt == VT_VARIANT) {
      values_[k] = arg;  // by-reference forms reach the member untouched
      return S_OK;
    }
    const VARIANT* source = arg.vt == (VT_BYREF | VT_VARIANT) ? arg.pvarVal : &arg;
    if (!source || ((source->vt & VT_BYREF) && !source->byref)) return DISP_E_TYPEMISMATCH;
    if (source->vt == vt) {
      values_[k] = *source;
      return S_OK;
    }
    HRESULT hr = VariantChangeType(&values_[k], source, 0, vt);
    if (FAILED(hr)) return hr == DISP_E_OVERFLOW || hr == E_OUTOFMEMORY ? hr : DISP_E_TYPEMISMATCH;
    owned_[k] = true;
    return S_OK;
  }

  VARIANT* data() { return values_.data(); }

 private:
  std::vector<VARIANT> values_;  // value-initialised: VT_EMPTY
  std::vector<bool> owned_;
};

HRESULT CheckParams(const DISPPARAMS* params) {
  if (!params) return E_INVALIDARG;
  if (params->cArgs && !params->rgvarg) return E_INVALIDARG;
  if (params->cNamedArgs && !params->rgdispidNamedArgs) return E_INVALIDARG;
  return S_OK;
}

}  // namespace

HRESULT DispatchInvoke(const DispInterfaceInfo& info, void* iface, DISPID id, WORD flags, DISPPARAMS* params,
                       VARIANT* result, EXCEPINFO*, UINT* argErr) {
  return ComBoundary([&]() -> HRESULT {
    if (result) VariantInit(result);
    if (!iface) return E_INVALIDARG;
    RaiseIfFailed(CheckParams(params));

    const DispMember* member = SelectMember(info, id, flags);
    if (!member) return DISP_E_MEMBERNOTFOUND;
    if (!member->invoke) return E_NOTIMPL;
    RaiseIfFailed(CheckNamedArgs(*params, (member->kind & kPutKinds) != 0, argErr));
    if (params->cArgs != member->params.size()) return DISP_E_BADPARAMCOUNT;

    CoercedArgs args(member->params.size());
    for (std::size_t k = 0; k < member->params.size(); ++k) {
      const UINT at = params->cArgs - 1 - static_cast<UINT>(k);
      if (HRESULT hr = args.Coerce(k, params->rgvarg[at], member->params[k]); FAILED(hr)) {
        if (argErr) *argErr = at;
        return hr;
      }
    }

    VARIANT value{};
    HRESULT hr = member->invoke(iface, args.data(), &value);
    if (FAILED(hr)) return hr;  // answered as the member said, not wrapped in DISP_E_EXCEPTION
    if (result)
      *result = value;  // the caller owns a returned BSTR or interface now
    else
      VariantClear(&value);
    return hr;
  });
}

}  // namespace ov
