/*
 * Implements the application's event interface so that every notification answers S_OK and every
 * IDispatch member answers E_NOTIMPL, letting a test sink override only the events it watches. The
 * one event with behaviour is the property-sheet notice: for type 2 it adds the page value given
 * at construction to the sheet, and for any other type it does nothing.
 */
#pragma once
// Application events answered S_OK and otherwise let pass, for the tests'
// sinks to override what they watch. On a property sheet of type 2 the sink
// adds its page.
#include "platform/com_ptr.h"
#include "platform/host.h"

namespace ov::host::test {

class QuietEvents : public ISldWorksEvents {
 public:
  explicit QuietEvents(LONG_PTR page) : page_(page) {}

  // The IDispatch members all answer E_NOTIMPL, so the events here are reached through the vtable;
  // a caller that goes through Invoke gets no event.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE FileOpenNotify(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FileNewNotify(IDispatch*, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DestroyNotify() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActiveDocChangeNotify() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActiveModelDocChangeNotify() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PropertySheetCreateNotify(IDispatch* sheet, LONG type) override {
    // Only type 2 adds the page; other sheet types are acknowledged with S_OK and left alone.
    if (type != 2) return S_OK;
    ComPtr<HostPropertySheet> pages;
    // The sheet arrives as IDispatch and must be queried for HostPropertySheet before AddPage; if
    // it lacks that interface the notice fails with E_FAIL.
    if (FAILED(sheet->QueryInterface(IID_HostPropertySheet, pages.PutVoid()))) return E_FAIL;
    VARIANT_BOOL added = VARIANT_FALSE;
    // AddPage receives the address of this call's own copy of type, and the added flag is not
    // read; the notice returns whatever HRESULT AddPage gives.
    return pages->AddPage(page_, &type, &added);
  }
  HRESULT STDMETHODCALLTYPE NonNativeFileOpenNotify(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LightSheetCreateNotify(IDispatch*, LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DocumentConversionNotify(BSTR) override { return S_OK; }

 private:
  // The value handed to AddPage as the page; the class only stores it and passes it on.
  LONG_PTR page_;
};

}  // namespace ov::host::test
