/*
 * Hosts add-ins in-process: CadHost owns a HostSession shared with each COM object it creates, and
 * an application object on which add-ins advise event sinks. The Raise methods fire the
 * application's events at those sinks, turning whatever an add-in throws into a failing HRESULT.
 * Shutdown tears down in a fixed order and does its work only once, since it returns early after
 * application_ is reset; the destructor calls it too.
 */
#include "host/cad_host.h"

#include "host_objects.h"

namespace ov::host {

CadHost::CadHost(HostOptions options) : session_(std::make_shared<HostSession>()) {
  session_->options = std::move(options);
  auto application = ComObject<ApplicationObject>::Create(session_);
  // The raw pointer reaches the concrete object's event list, while application_ holds the
  // reference that keeps it alive; Shutdown clears both.
  applicationObject_ = application.get();
  application_ = ComPtr<HostApplication>(static_cast<HostApplication*>(application.get()));
}

CadHost::~CadHost() { Shutdown(); }

HostApplication* CadHost::Application() const { return application_.get(); }

IUnknown* CadHost::ApplicationUnknown() const { return application_.get(); }

void CadHost::Select(Document& document, IDispatch* object, LONG type) {
  document.selection.push_back({ComPtr<IDispatch>(object), type});
}

bool CadHost::SelectFace(Document& document, int faceIndex) {
  // An index outside the body's faces, or a document with no body, selects nothing and returns
  // false.
  if (!document.body || faceIndex < 0 || static_cast<std::size_t>(faceIndex) >= document.body->faces.size())
    return false;
  auto face = ComObject<FaceObject>::Create(session_, document.body,
                                            document.body->faces[static_cast<std::size_t>(faceIndex)]);
  Select(document, static_cast<HostSurfaceSource*>(face.get()), 2);
  return true;
}

namespace {

// Calls into the add-in: what it raises becomes a failing HRESULT here, as a
// COM error reaching the host does.
template <class F>
HRESULT CallAddIn(F&& call) {
  return ComBoundary([&] { return call(); });
}

}  // namespace

HRESULT CadHost::RaiseFileOpenNotify(const std::string& fileName) {
  // After Shutdown this pointer is null, so each Raise method returns E_UNEXPECTED instead of
  // calling sinks.
  if (!applicationObject_) return E_UNEXPECTED;
  return applicationObject_->events().Raise([&](ISldWorksEvents* sink) {
    return CallAddIn([&] {
      const BstrText name(fileName);
      return sink->FileOpenNotify(name.get());
    });
  });
}

HRESULT CadHost::RaiseDestroyNotify() {
  if (!applicationObject_) return E_UNEXPECTED;
  return applicationObject_->events().Raise(
      [&](ISldWorksEvents* sink) { return CallAddIn([&] { return sink->DestroyNotify(); }); });
}

HRESULT CadHost::RaisePropertySheetCreate(LONG sheetType) {
  if (!applicationObject_) return E_UNEXPECTED;
  session_->journal.Record("Host.PropertySheetCreate", "Host.PropertySheetCreate type=" + std::to_string(sheetType));
  auto sheet = ComObject<PropertySheetObject>::Create(session_);
  IDispatch* sheetDispatch = static_cast<HostPropertySheet*>(sheet.get());
  return applicationObject_->events().Raise([&](ISldWorksEvents* sink) {
    return CallAddIn([&] { return sink->PropertySheetCreateNotify(sheetDispatch, sheetType); });
  });
}

std::size_t CadHost::SinkCount() const {
  return applicationObject_ ? applicationObject_->events().SinkCount() : 0;
}

void CadHost::Shutdown() {
  if (!application_) return;
  session_->journal.Record("Host.Shutdown", "Host.Shutdown");
  RaiseDestroyNotify();
  // Sinks are dropped only after the destroy notification, so each advised add-in still receives
  // it.
  applicationObject_->events().UnadviseAll();
  // Selections may hold the add-in's objects: they go before its modules.
  for (const auto& document : session_->documents) document->selection.clear();
  session_->open.clear();
  session_->active.reset();
  applicationObject_ = nullptr;
  application_.Reset();
  UnloadModules();
}

}  // namespace ov::host
