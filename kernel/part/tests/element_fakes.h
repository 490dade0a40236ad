/*
 * Fake parameter and equation elements, each holding a fixed name set at construction and
 * returning it as a new BSTR from GetName. The element interface is also what a query for
 * IDispatch returns, so clients that only speak Automation reach the same object. MakeElement
 * builds either kind and hands it back as IDispatch.
 */
#pragma once
// Parameter and equation elements as clients supply them: each answers its
// element interface with a fixed name, and IDispatch.
#include <string>

#include "kernel/part_interfaces.h"
#include "platform/com_object.h"
#include "platform/dispatch.h"
#include "platform/owned_values.h"

namespace ov::part::testing {

class FakeParameter : public NoTypeInfoDispatch<IOVParameterElement> {
 public:
  // A query for IID_IDispatch returns the IOVParameterElement pointer, so both interfaces share
  // one object and one reference count.
  OV_INTERFACE_TABLE(FakeParameter, OV_INTERFACE(IOVParameterElement),
                     OV_INTERFACE_AS(IID_IDispatch, IOVParameterElement))
  explicit FakeParameter(std::string name) : name_(std::move(name)) {}
  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override {
    *name = BstrText(name_).Detach();
    return S_OK;
  }

 private:
  std::string name_;
};

class FakeEquation : public NoTypeInfoDispatch<IOVEquationElement> {
 public:
  OV_INTERFACE_TABLE(FakeEquation, OV_INTERFACE(IOVEquationElement), OV_INTERFACE_AS(IID_IDispatch, IOVEquationElement))
  explicit FakeEquation(std::string name) : name_(std::move(name)) {}
  // The six Reserved slots of the interface all answer E_NOTIMPL, and only GetName does work.
  HRESULT STDMETHODCALLTYPE Reserved1() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved2() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved4() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved6() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetName(BSTR* name) override {
    *name = BstrText(name_).Detach();
    return S_OK;
  }

 private:
  std::string name_;
};

template <class T>
ComPtr<IDispatch> MakeElement(const std::string& name) {
  ComPtr<IDispatch> element;
  // The query's result is not checked, so a failed query returns a null element. The temporary
  // from Create drops its reference at the end of the statement, which leaves element as the
  // object's only owner.
  ComObject<T>::Create(name)->QueryInterface(IID_IDispatch, element.PutVoid());
  return element;
}

}  // namespace ov::part::testing
