#pragma once
// The add-in object: it holds the host application from ConnectToHost to the
// host's DestroyNotify, answers the host's application events, and holds the
// attribute definition that carries a face's CATIA entity number. Its class
// factory hands out one instance for the life of the module.
#include "addin/addin_interfaces.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/connection_points.h"
#include "platform/host.h"

namespace ov {

// One subscription to a host's event source.
struct EventConnection {
  DWORD cookie = 0;
  ComPtr<IConnectionPoint> point;
  IID source = IID_IDispatch;  // replaced by the host's default source interface
};

class Brenvik : public DualInterface<IOVAddIn>, public NoTypeInfoDispatch<ISldWorksEvents> {
 public:
  OV_INTERFACE_TABLE(Brenvik, OV_INTERFACE(IOVAddIn), OV_INTERFACE_AS(IID_IDispatch, IOVAddIn),
                     OV_INTERFACE(ISldWorksEvents))

  Brenvik() = default;
  ~Brenvik();
  Brenvik(const Brenvik&) = delete;
  Brenvik& operator=(const Brenvik&) = delete;

  // IOVAddIn
  HRESULT STDMETHODCALLTYPE get_ActiveDoc(IDispatch** doc) override;
  HRESULT STDMETHODCALLTYPE get_Host(IDispatch** host) override;
  HRESULT STDMETHODCALLTYPE putref_AppGlobal(IDispatch* global) override;
  HRESULT STDMETHODCALLTYPE get_AppGlobal(IDispatch** global) override;

  // ISldWorksEvents: all answer S_OK; only DestroyNotify and
  // PropertySheetCreateNotify do anything.
  HRESULT STDMETHODCALLTYPE FileOpenNotify(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE FileNewNotify(IDispatch*, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DestroyNotify() override;
  HRESULT STDMETHODCALLTYPE ActiveDocChangeNotify() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActiveModelDocChangeNotify() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE PropertySheetCreateNotify(IDispatch* sheet, LONG sheetType) override;
  HRESULT STDMETHODCALLTYPE NonNativeFileOpenNotify(BSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE LightSheetCreateNotify(IDispatch*, LONG, LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DocumentConversionNotify(BSTR) override { return S_OK; }

  // Takes the host, subscribes to its events, registers the file-open types,
  // defines the attribute and adds the menu command. Answers the code of the
  // host's HostApplication query, or E_FAIL when the events cannot be reached
  // (nothing further is set up then). Host calls that fail raise.
  HRESULT ConnectToHost(IUnknown* host);

  HostApplication* Host() const { return host_.get(); }
  HostAttributeDefinition* AttributeDefinition() const { return attribute_definition_.get(); }

 private:
  HRESULT Subscribe(IUnknown* host);
  void SetUpHost();
  static void Disconnect(EventConnection& connection);

  EventConnection events_;
  EventConnection second_events_;  // never advised; released like the first
  ComPtr<IDispatch> app_global_;
  ComPtr<HostApplication> host_;
  ComPtr<HostAttributeDefinition> attribute_definition_;
};

// The host's new attribute definition "BrenvikLaberAttr" with its double
// parameter "CatiaID" (default -1.0), registered; none when the host refuses
// the parameter or the registration.
ComPtr<HostAttributeDefinition> DefineCatiaIdAttribute(HostApplication* host);

// The module's add-in object, set by InitUserDLL3 and dropped by DestroyNotify.
Brenvik* CurrentAddIn();
void SetCurrentAddIn(Brenvik* addin);
// The attribute definition the current add-in object holds; none without one.
HostAttributeDefinition* CurrentAttributeDefinition();
// The host application the current add-in object holds, with a reference for
// the caller; none without one.
ComPtr<HostApplication> CurrentHost();

// The host's start-up of the add-in: registration, add-in object, connection.
// Answers 1999207; COM errors raise.
int InitUserDLL3(IUnknown* host);

}  // namespace ov
