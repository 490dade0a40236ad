// Per-thread error information and the object that carries it.
#include "platform/com.h"
#include "platform/com_object.h"
#include "platform/oleauto.h"

namespace {

// One object carries both interfaces, so what the ICreateErrorInfo setters store is what the
// IErrorInfo getters give back.
class ErrorInfo : public ICreateErrorInfo, public IErrorInfo {
 public:
  OV_INTERFACE_TABLE(ErrorInfo, OV_INTERFACE(IErrorInfo), OV_INTERFACE(ICreateErrorInfo))

  ~ErrorInfo() {
    // The object owns all three strings; a slot never set is still null here.
    for (BSTR s : {source_, description_, helpFile_}) SysFreeString(s);
  }

  // ICreateErrorInfo
  HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) override {
    guid_ = rguid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR text) override { return Store(source_, text); }
  HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR text) override { return Store(description_, text); }
  HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR text) override { return Store(helpFile_, text); }
  HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD context) override {
    helpContext_ = context;
    return S_OK;
  }

  // IErrorInfo
  HRESULT STDMETHODCALLTYPE GetGUID(GUID* out) override { return Give(out, guid_); }
  HRESULT STDMETHODCALLTYPE GetSource(BSTR* out) override { return Copy(out, source_); }
  HRESULT STDMETHODCALLTYPE GetDescription(BSTR* out) override { return Copy(out, description_); }
  HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* out) override { return Copy(out, helpFile_); }
  HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* out) override { return Give(out, helpContext_); }

 private:
  // The slot owns the new copy; the caller keeps ownership of text.
  static HRESULT Store(BSTR& slot, LPOLESTR text) { return SysReAllocString(&slot, text) ? S_OK : E_OUTOFMEMORY; }
  // Each call hands out a new string the caller frees, while the held one stays owned by the
  // object.
  static HRESULT Copy(BSTR* out, BSTR value) {
    if (!out) return E_INVALIDARG;
    *out = SysAllocStringLen(value, SysStringLen(value));
    return S_OK;
  }
  template <class T>
  static HRESULT Give(T* out, const T& value) {
    if (!out) return E_INVALIDARG;
    *out = value;
    return S_OK;
  }

  GUID guid_{};
  BSTR source_ = nullptr;
  BSTR description_ = nullptr;
  BSTR helpFile_ = nullptr;
  DWORD helpContext_ = 0;
};

// Each thread holds its own pending error; one set on one thread is never seen by another.
thread_local ov::ComPtr<IErrorInfo> currentError;

}  // namespace

HRESULT SetErrorInfo(ULONG, IErrorInfo* perrinfo) {
  // A null argument clears the thread's pending error.
  currentError = ov::ComPtr<IErrorInfo>(perrinfo);
  return S_OK;
}

// Detach gives the caller the thread's reference and empties the slot, so a second call returns
// S_FALSE until SetErrorInfo runs again.
HRESULT GetErrorInfo(ULONG, IErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  *pperrinfo = currentError.Detach();
  return *pperrinfo ? S_OK : S_FALSE;
}

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
  if (!pperrinfo) return E_INVALIDARG;
  // The new object comes back as ICreateErrorInfo; asking it for IErrorInfo reaches the same
  // fields.
  return ov::ComObject<ErrorInfo>::CreateInstance(IID_ICreateErrorInfo, reinterpret_cast<void**>(pperrinfo));
}
