// A tiny add-in for the host's tests, started and driven the way the host
// drives a real one: InitUserDLL3 connects to the application's events and
// registers the file type "tst" and the menu command "Make Part".
#include <deque>
#include <string>

#include "platform/com_module.h"
#include "platform/com_object.h"
#include "platform/connection_points.h"
#include "platform/guid.h"
#include "platform/host.h"
#include "platform/owned_values.h"
#include "platform/shell.h"
#include "quiet_events.h"

namespace {

int anchor;

using ov::ComObject;
using ov::ComPtr;

// Set by InitUserDLL3 and cleared by DestroyNotify; OpenTestFile and MakePart check it before each
// use.
ComPtr<HostApplication> host;
ComPtr<IConnectionPoint> point;
// The cookie Advise returns, which Unadvise needs to disconnect the sink.
DWORD cookie = 0;
// Starts at 1; SetMakePartState changes it and UpdateMakePart reports it.
int menuState = 1;

// Calls f with BSTRs of the texts, freeing them after.
template <class F>
HRESULT WithTexts(std::initializer_list<std::string> texts, F&& f) {
  // A deque keeps earlier elements where they are as new ones are added, so every BSTR taken with
  // get() stays owned until f returns.
  std::deque<ov::BstrText> owned;
  std::vector<BSTR> made;
  for (const auto& t : texts) made.push_back(owned.emplace_back(t).get());
  return f(made);
}

class Events : public ov::host::test::QuietEvents {
 public:
  OV_INTERFACE_TABLE(Events, OV_INTERFACE(ISldWorksEvents), OV_INTERFACE_AS(IID_IDispatch, ISldWorksEvents))
  Events() : QuietEvents(0x5678) {}
  // The sink is disconnected while point is still held; only then are point and host dropped, so
  // later exports find no host.
  HRESULT STDMETHODCALLTYPE DestroyNotify() override {
    if (point) point->Unadvise(cookie);
    point.Reset();
    host.Reset();
    return S_OK;
  }
};

std::string PathText(const void* path) {
  OSVERSIONINFOA version{};
  version.dwOSVersionInfoSize = sizeof version;
  // On the NT platform the host passes the path as UTF-16; otherwise it passes narrow characters,
  // used as they are.
  if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT)
    return ov::Utf16ToUtf8(static_cast<const char16_t*>(path));
  return static_cast<const char*>(path);
}

}  // namespace

ov::ComModule& ov::ServerModule() {
  static ComModule module({}, nullptr, &anchor);
  return module;
}

OV_SERVER_EXPORT int InitUserDLL3(IUnknown* application) {
  // Without HostApplication the add-in answers 0 and registers nothing.
  if (FAILED(application->QueryInterface(IID_HostApplication, host.PutVoid()))) return 0;
  ComPtr<IProvideClassInfo2> info;
  // IID_IDispatch stays the source interface when the application gives no class info.
  GUID source = IID_IDispatch;
  if (SUCCEEDED(application->QueryInterface(IID_IProvideClassInfo2, info.PutVoid())))
    info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source);
  ComPtr<IConnectionPointContainer> container;
  if (SUCCEEDED(application->QueryInterface(IID_IConnectionPointContainer, container.PutVoid())) &&
      SUCCEEDED(container->FindConnectionPoint(source, point.Put()))) {
    auto events = ComObject<Events>::Create();
    point->Advise(events->Identity(), &cookie);
  }
  // The callback text names the module and the export, split at "@"; the description's part before
  // the newline is the extension.
  WithTexts({"HostTestAddIn@OpenTestFile", "tst\nTest File (*.tst)"}, [&](auto& t) {
    VARIANT_BOOL accepted = VARIANT_FALSE;
    return host->AddFileOpenType(t[0], t[1], &accepted);
  });
  ComPtr<HostFrame> frame;
  host->GetFrame(frame.Put());
  WithTexts({"Make Part", "HostTestAddIn@MakePart@UpdateMakePart\n\n", ""}, [&](auto& t) {
    LONG result = 0;
    return frame->AddMenuItem(1, 2, t[0], t[1], t[2], 0, &result);
  });
  return 1999207;
}

// Opens a "tst" file: a part with one planar face, saved as <stem>.sldprt.
// A file whose name holds "bad" is refused (0).
OV_SERVER_EXPORT int OpenTestFile(const void* path) {
  const std::string text = PathText(path);
  if (!host || text.find("bad") != std::string::npos) return 0;
  // With no slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is kept; a
  // missing dot keeps the whole stem. For example, "C:\in\cube.tst" gives "cube".
  std::string stem = text.substr(text.find_last_of("/\\") + 1);
  stem = stem.substr(0, stem.rfind('.'));
  ComPtr<HostPartDocument> part;
  host->CreatePartDocument(part.Put());
  ComPtr<HostBody> body;
  part->GetPartBody(body.Put());
  // The point is left as created, and only the normal's z is set to 1.
  SAFEARRAY* point3 = SafeArrayCreateVector(VT_R8, 0, 3);
  SAFEARRAY* normal3 = SafeArrayCreateVector(VT_R8, 0, 3);
  double* values = nullptr;
  SafeArrayAccessData(normal3, reinterpret_cast<void**>(&values));
  values[2] = 1.0;
  SafeArrayUnaccessData(normal3);
  VARIANT p, n;
  p.vt = n.vt = VT_ARRAY | VT_R8;
  p.parray = point3;
  n.parray = normal3;
  ComPtr<HostSurface> surface;
  body->CreatePlanarSurface(p, n, surface.Put());
  // Clearing the VARIANTs destroys both arrays after the surface is made.
  VariantClear(&p);
  VariantClear(&n);
  LONG status = 0;
  body->CreateFace(&status);
  body->FinishBody();
  ComPtr<HostDocument> document;
  part->QueryInterface(IID_HostDocument, document.PutVoid());
  VARIANT_BOOL saved = VARIANT_FALSE;
  // The same LONG arguments the slot test passes; the export answers 1 only when the save reports
  // success.
  WithTexts({stem + ".sldprt"}, [&](auto& t) { return document->SaveDocumentAs(t[0], 0, 0, 1, &saved); });
  return saved ? 1 : 0;
}

OV_SERVER_EXPORT int MakePart() {
  ComPtr<HostPartDocument> part;
  // Gives CreatePartDocument's HRESULT, or -1 once the host has been dropped.
  return host ? host->CreatePartDocument(part.Put()) : -1;
}

OV_SERVER_EXPORT int UpdateMakePart() { return menuState; }

// For the tests: the state UpdateMakePart answers.
OV_SERVER_EXPORT void SetMakePartState(int state) { menuState = state; }
