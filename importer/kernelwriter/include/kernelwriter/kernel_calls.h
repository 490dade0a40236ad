#pragma once
// How the kernel writer calls the kernel: objects are created by class
// identifier, run, then asked for the wanted interface; every failing call
// raises a COM error carrying the HRESULT and, for the kernel's own
// interfaces, the identifier of the interface called. Nothing here catches:
// the errors travel out through the walker to the import's handlers.
#include "platform/com.h"
#include "platform/com_error.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"

namespace ov {

// A failed kernel call: the HRESULT and the interface it was made on (GUID_NULL
// for the evaluation calls of the D&M interfaces, which name none).
class KernelCallError : public ComError {
 public:
  KernelCallError(HRESULT hr, const IID& iid) noexcept : ComError(hr), iid_(iid) {}
  const IID& iid() const noexcept { return iid_; }

 private:
  IID iid_;
};

// The class contexts an object is created in.
inline constexpr DWORD kKernelObjectContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER;

// Raises a failing hr as a KernelCallError naming iid; answers hr otherwise.
inline HRESULT CheckCall(HRESULT hr, const IID& iid) {
  if (FAILED(hr)) throw KernelCallError(hr, iid);
  return hr;
}
// The same for a call that names no interface.
inline HRESULT CheckCall(HRESULT hr) { return CheckCall(hr, GUID_NULL); }

// Raises E_POINTER for a null interface, so using what a refused query left
// behind fails at its first use.
template <class I>
I* Use(const ComPtr<I>& object) {
  if (!object) throw KernelCallError(E_POINTER, IidOf<I>());
  return object.get();
}

// object asked for I: E_NOINTERFACE leaves a null pointer, any other failure
// raises its HRESULT.
template <class I>
ComPtr<I> QueryKernel(IUnknown* object) {
  ComPtr<I> result;
  if (!object) return result;
  const HRESULT hr = object->QueryInterface(IidOf<I>(), result.PutVoid());
  if (hr != E_NOINTERFACE) CheckCall(hr);
  return result;
}
template <class I, class J>
ComPtr<I> QueryKernel(const ComPtr<J>& object) {
  return QueryKernel<I>(static_cast<IUnknown*>(object.get()));
}

// A new object of clsid: created for IUnknown, run, then asked for I. A
// creation or run that fails raises its HRESULT; E_NOINTERFACE from the
// final query leaves a null pointer.
template <class I>
ComPtr<I> CreateKernelObject(const CLSID& clsid) {
  ComPtr<IUnknown> made;
  CheckCall(CoCreateInstance(clsid, nullptr, kKernelObjectContext, IID_IUnknown, made.PutVoid()));
  CheckCall(OleRun(made.get()));
  return QueryKernel<I>(made.get());
}

}  // namespace ov
