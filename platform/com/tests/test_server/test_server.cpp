// A small server that exercises the object kit end to end: a dual interface
// served by table-driven dispatch, a marker interface, a singleton class, and
// the standard registration.
#include "platform/class_factory.h"
#include "platform/dispatch.h"
#include "platform/owned_values.h"
#include "test_widget.h"

// Builds the dispatch table for ITestWidget once, binding each name and dispatch id to a member;
// get_Value and put_Value share id 1, so Value reads and writes as a single property.
template <>
const ov::DispInterfaceInfo& ov::DispatchTraits<ITestWidget>::Info() {
  static const DispInterfaceInfo info{IID_ITestWidget,
                                      "ITestWidget",
                                      {
                                          DispGet<&ITestWidget::get_Value>("Value", 1),
                                          DispPut<&ITestWidget::put_Value>("Value", 1),
                                          DispMethod<&ITestWidget::Add>("Add", 2),
                                          DispMethod<&ITestWidget::Describe>("Describe", 3),
                                          DispMethod<&ITestWidget::Fail>("Fail", 4),
                                      }};
  return info;
}

namespace {

class Widget : public ov::DualInterface<ITestWidget>,
               public ov::SupportErrorInfoImpl<Widget>,
               public ITestMarker {
 public:
  // IDispatch is answered with the ITestWidget vtable, which derives from IDispatch, so both IIDs
  // reach the same table-driven dispatch.
  OV_INTERFACE_TABLE(Widget, OV_INTERFACE(ITestWidget), OV_INTERFACE_AS(IID_IDispatch, ITestWidget),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(ITestMarker))

  static std::span<const IID* const> ErrorInfoInterfaces() {
    // Lists ITestWidget as the one interface whose failures carry error info through
    // ISupportErrorInfo.
    static const IID* const list[] = {&IID_ITestWidget};
    return list;
  }

  HRESULT STDMETHODCALLTYPE get_Value(double* value) override {
    return ov::ComBoundary([&] { ov::Deref(value) = value_; });
  }
  HRESULT STDMETHODCALLTYPE put_Value(double value) override {
    // No pointer is dereferenced here, so this method needs no ComBoundary.
    value_ = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Add(double a, double b, double* sum) override {
    return ov::ComBoundary([&] { ov::Deref(sum) = a + b; });
  }
  HRESULT STDMETHODCALLTYPE Describe(BSTR prefix, BSTR* text) override {
    return ov::ComBoundary([&] {
      // Appends " widget" to the prefix and hands a new BSTR to the caller through Detach, so the
      // caller owns it.
      ov::Deref(text) = ov::BstrText(std::u16string(ov::BstrChars(prefix)) + u" widget").Detach();
    });
  }
  HRESULT STDMETHODCALLTYPE Fail() override {
    // Always fails: the thrown E_ABORT is returned as the call's result.
    return ov::ComBoundary([] { throw ov::ComError(E_ABORT); });
  }

 private:
  double value_ = 0.0;
};

// A marker-only class, registered below with SingletonFactory.
class Singleton : public ITestMarker {
 public:
  OV_INTERFACE_TABLE(Singleton, OV_INTERFACE(ITestMarker))
};

constexpr ov::ClassDescription kWidget{.clsid = &CLSID_TestWidget,
                                      .description = "TestWidget Class",
                                      .progId = kWidgetProgId,
                                      .independentProgId = kWidgetIndependentProgId,
                                      .keys = ov::kProgIdClsid | ov::kIndependentCurVer,  // reached only through CurVer
                                      .threadingModel = "Both",
                                      .programmable = true,
                                      .typeLibrary = &LIBID_OVTestLib};
constexpr ov::ClassDescription kSingleton{
    .clsid = &CLSID_TestSingleton, .description = "TestSingleton Class", .progId = kSingletonProgId};

// Pairs each class with its description; Widget uses the default factory, Singleton the
// SingletonFactory.
const ov::ClassEntry kClasses[] = {
    ov::MakeClassEntry<Widget>(kWidget),
    ov::MakeClassEntry<Singleton, ov::SingletonFactory>(kSingleton),
};

// Type library version 1.0, naming ITestWidget as its one interface.
const ov::TypeLibraryInfo kTypeLibrary{LIBID_OVTestLib, 1, 0, "OVTest 1.0 Type Library", {{IID_ITestWidget, "ITestWidget"}}};

}  // namespace

ov::ComModule& ov::ServerModule() {
  // Built on the first call from the class table and type library; the tests and the exported
  // server entry points go through this one module.
  static ComModule module(kClasses, &kTypeLibrary, &kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
