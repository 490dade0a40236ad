// HostApplication: documents, the frame, file types, attribute definitions,
// the modeller, menus and toolbars.
#include "host_objects.h"

namespace ov::host {

namespace {

// Menus the host has before any add-in adds one.
constexpr const char* kStandardMenus[] = {"&File", "&Edit", "&View", "&Insert", "&Tools", "&Window", "&Help"};

// "Module@Export" and "ext\nText" split into their parts; false when either is malformed.
bool ParseFileOpenType(FileOpenType& type) {
  // Splits at the first '@' and first newline. "Mod@OpenFoo" with "foo\nFoo files" gives module
  // "Mod", export "OpenFoo", extension "foo" and text "Foo files". The text may be empty; the
  // other three may not.
  const auto at = type.callback.find('@');
  const auto newline = type.description.find('\n');
  if (at == std::string::npos || newline == std::string::npos) return false;
  type.module = type.callback.substr(0, at);
  type.exportName = type.callback.substr(at + 1);
  type.extension = type.description.substr(0, newline);
  type.text = type.description.substr(newline + 1);
  return !type.module.empty() && !type.exportName.empty() && !type.extension.empty();
}

}  // namespace

ApplicationObject::ApplicationObject(std::shared_ptr<HostSession> session) : HostObject(std::move(session)) {}

ApplicationObject::~ApplicationObject() {
  // events_ was created holding a raw pointer to this container, so it is detached before the
  // container goes away.
  if (events_) events_->Detach();
}

void ApplicationObject::FinalConstruct() {
  // The connection point is made here rather than in the constructor; FindConnectionPoint hands
  // out this one object on every call.
  events_ = ComObject<ConnectionPointObject>::Create(static_cast<IConnectionPointContainer*>(this));
}

HRESULT ApplicationObject::GetActiveDocument(IDispatch** document) {
  ResetOut(document);
  // Members share one shape. The out value is reset, and Serve runs the lambda with a CallLine
  // naming the call and its arguments. When the lambda's nothing flag is set, outputs stay reset.
  return Serve(CallLine("HostApplication.GetActiveDocument"), [&](bool nothing) {
    Deref(document);
    if (nothing || !session().active) return;
    HandOutDispatch<HostDocument>(MakeDocumentObject(sessionPtr(), session().active), document);
  });
}

HRESULT ApplicationObject::OpenDocument(BSTR fileName, LONG kind, IDispatch** document) {
  ResetOut(document);
  return Serve(CallLine("HostApplication.OpenDocument").Arg("fileName", fileName).Arg("kind", kind),
               [&](bool nothing) {
                 Deref(document);
                 if (nothing) return;
                 const std::string name = BstrUtf8(fileName);
                 // Open documents are searched before saved ones.
                 std::shared_ptr<Document> found = session().FindOpen(name);
                 if (!found) found = session().FindSaved(name);
                 // The kind asked for must be the document's: 1 part, 2 assembly, 3 drawing.
                 if (!found || static_cast<LONG>(found->kind) != kind) return;
                 // Only a document of the requested kind is activated and returned; on a mismatch
                 // the out value stays reset.
                 session().Activate(found);
                 HandOutDispatch<HostDocument>(MakeDocumentObject(sessionPtr(), found), document);
               });
}

HRESULT ApplicationObject::GetFrame(HostFrame** frame) {
  ResetOut(frame);
  return Serve(CallLine("HostApplication.GetFrame"), [&](bool nothing) {
    Deref(frame);
    // Each call creates a new frame object over the same session.
    if (!nothing) HandOut(ComObject<FrameObject>::Create(sessionPtr()), frame);
  });
}

HRESULT ApplicationObject::CloseDocument(BSTR fileName) {
  return Serve(CallLine("HostApplication.CloseDocument").Arg("fileName", fileName), [&](bool nothing) {
    if (nothing) return;
    // Only an open document can be closed; an unknown name changes nothing.
    if (auto found = session().FindOpen(BstrUtf8(fileName))) session().Close(found);
  });
}

HRESULT ApplicationObject::CreatePartDocument(HostPartDocument** part) {
  ResetOut(part);
  return Serve(CallLine("HostApplication.CreatePartDocument"), [&](bool nothing) {
    Deref(part);
    // Each call adds a new part document to the session.
    if (!nothing) HandOut(MakeDocumentObject(sessionPtr(), NewDocument(session(), DocumentKind::Part)), part);
  });
}

HRESULT ApplicationObject::CreateAssemblyDocument(HostAssemblyDocument** assembly) {
  ResetOut(assembly);
  return Serve(CallLine("HostApplication.CreateAssemblyDocument"), [&](bool nothing) {
    Deref(assembly);
    if (!nothing)
      HandOut(MakeDocumentObject(sessionPtr(), NewDocument(session(), DocumentKind::Assembly)), assembly);
  });
}

HRESULT ApplicationObject::CreateDrawingDocument(LONG templateKind, BSTR templateName, LONG paperSize, double width,
                                                 double height, HostDrawingDocument** drawing) {
  ResetOut(drawing);
  CallLine line("HostApplication.CreateDrawingDocument");
  line.Arg("templateKind", templateKind).Arg("templateName", templateName).Arg("paperSize", paperSize);
  line.Arg("width", width).Arg("height", height);
  // The template, paper size, width and height are recorded in the call line only; the new drawing
  // is made the same way as any other document.
  return Serve(std::move(line), [&](bool nothing) {
    Deref(drawing);
    if (!nothing) HandOut(MakeDocumentObject(sessionPtr(), NewDocument(session(), DocumentKind::Drawing)), drawing);
  });
}

HRESULT ApplicationObject::AddFileOpenType(BSTR callback, BSTR description, VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  return Serve(CallLine("HostApplication.AddFileOpenType").Arg("callback", callback).Arg("description", description),
               [&](bool nothing) {
                 Deref(accepted);
                 FileOpenType type;
                 type.callback = BstrUtf8(callback);
                 type.description = BstrUtf8(description);
                 // The strings are parsed even when nothing is set, but only a well-formed type is
                 // stored and marked accepted.
                 if (nothing || !ParseFileOpenType(type)) return;
                 // Duplicate extensions are not refused; OpenFile uses the last one registered.
                 session().fileOpenTypes.push_back(std::move(type));
                 *accepted = VARIANT_TRUE;
               });
}

HRESULT ApplicationObject::DefineAttribute(BSTR name, HostAttributeDefinition** definition) {
  ResetOut(definition);
  return Serve(CallLine("HostApplication.DefineAttribute").Arg("name", name), [&](bool nothing) {
    Deref(definition);
    if (nothing) return;
    // Each call makes a new, unregistered definition, even for a name already defined. Register
    // later decides whether the name may stand.
    auto made = std::make_shared<AttributeDefinition>();
    made->name = BstrUtf8(name);
    session().definitions.push_back(made);
    HandOut(ComObject<AttributeDefinitionObject>::Create(sessionPtr(), made), definition);
  });
}

HRESULT ApplicationObject::GetModeller(IDispatch** modeller) {
  ResetOut(modeller);
  return Serve(CallLine("HostApplication.GetModeller"), [&](bool nothing) {
    Deref(modeller);
    // A new modeller each call, handed out through IDispatch; GetBodyModeller gives the typed
    // interface instead.
    if (!nothing) HandOutDispatch<HostModeller>(ComObject<ModellerObject>::Create(sessionPtr()), modeller);
  });
}

HRESULT ApplicationObject::GetBodyModeller(HostModeller** modeller) {
  ResetOut(modeller);
  return Serve(CallLine("HostApplication.GetBodyModeller"), [&](bool nothing) {
    Deref(modeller);
    if (!nothing) HandOut(ComObject<ModellerObject>::Create(sessionPtr()), modeller);
  });
}

HRESULT ApplicationObject::AddMenuItem(LONG documentType, BSTR menu, LONG position, BSTR callback, LONG* result) {
  ResetOut(result);
  CallLine line("HostApplication.AddMenuItem");
  line.Arg("documentType", documentType).Arg("menu", menu).Arg("position", position).Arg("callback", callback);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(result);
    if (nothing) return;
    // The fields after the callback start empty and zero, and fromFrame is false, so
    // RunMenuCommand matches only the text before '@'.
    MenuItem item{documentType, position, BstrUtf8(menu), BstrUtf8(callback), {}, 0, false};
    // "Item@Menu": the item goes into a menu the host has; without one it is refused (0).
    if (const auto at = item.menu.find('@'); at != std::string::npos) {
      // For "Run@&Tools" the parent is "&Tools", a standard menu accepted for any document type.
      // "Run@Extras" is accepted only after AddMenu has added "Extras" for the same document type.
      const std::string parent = item.menu.substr(at + 1);
      bool known = false;
      for (const char* standard : kStandardMenus) known = known || SameName(parent, standard);
      for (const Menu& m : session().menus) known = known || (SameName(parent, m.name) && m.documentType == documentType);
      if (!known) return;
    }
    // An item without '@' is always stored.
    session().menuItems.push_back(std::move(item));
    *result = 1;
  });
}

HRESULT ApplicationObject::AddMenu(LONG documentType, BSTR menu, LONG position, LONG* result) {
  ResetOut(result);
  CallLine line("HostApplication.AddMenu");
  line.Arg("documentType", documentType).Arg("menu", menu).Arg("position", position);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(result);
    if (nothing) return;
    // Menus are appended without a duplicate check.
    session().menus.push_back({documentType, BstrUtf8(menu), position});
    *result = 1;
  });
}

HRESULT ApplicationObject::AddToolbar(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap, LONG* toolbarId) {
  ResetOut(toolbarId);
  CallLine line("HostApplication.AddToolbar");
  line.Arg("module", module).Arg("title", title).Arg("smallBitmap", smallBitmap).Arg("largeBitmap", largeBitmap);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(toolbarId);
    if (nothing) return;
    Toolbar toolbar;
    // The id is one more than the current count, so the first toolbar gets 1 and the second 2.
    toolbar.id = static_cast<LONG>(session().toolbars.size()) + 1;
    toolbar.module = BstrUtf8(module);
    toolbar.title = BstrUtf8(title);
    toolbar.smallBitmap = smallBitmap;
    toolbar.largeBitmap = largeBitmap;
    session().toolbars.push_back(toolbar);
    *toolbarId = toolbar.id;
  });
}

HRESULT ApplicationObject::AddToolbarButton(BSTR module, LONG toolbarId, LONG bitmap, BSTR callback,
                                            VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  CallLine line("HostApplication.AddToolbarButton");
  line.Arg("module", module).Arg("toolbarId", toolbarId).Arg("bitmap", bitmap).Arg("callback", callback);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(accepted);
    // The toolbar is found by id alone; the module argument is only recorded.
    Toolbar* toolbar = session().FindToolbar(toolbarId);
    if (nothing || !toolbar) return;
    toolbar->buttons.push_back({bitmap, BstrUtf8(callback)});
    *accepted = VARIANT_TRUE;
  });
}

// Shared by ShowToolbar and HideToolbar; slot names the call in the record, and visible is the
// value stored.
HRESULT ApplicationObject::SetToolbarVisible(const char* slot, BSTR module, LONG toolbarId, bool visible,
                                             VARIANT_BOOL* accepted) {
  ResetOut(accepted);
  return Serve(CallLine(slot).Arg("module", module).Arg("toolbarId", toolbarId), [&](bool nothing) {
    Deref(accepted);
    Toolbar* toolbar = session().FindToolbar(toolbarId);
    if (nothing || !toolbar) return;
    toolbar->visible = visible;
    *accepted = VARIANT_TRUE;
  });
}

HRESULT ApplicationObject::ShowToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* accepted) {
  return SetToolbarVisible("HostApplication.ShowToolbar", module, toolbarId, true, accepted);
}

HRESULT ApplicationObject::HideToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* accepted) {
  return SetToolbarVisible("HostApplication.HideToolbar", module, toolbarId, false, accepted);
}

HRESULT ApplicationObject::GetToolbarState(BSTR module, LONG toolbarId, LONG which, LONG* state) {
  ResetOut(state);
  CallLine line("HostApplication.GetToolbarState");
  line.Arg("module", module).Arg("toolbarId", toolbarId).Arg("which", which);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(state);
    // 1 while the toolbar is shown; 0 hidden or unknown.
    const Toolbar* toolbar = session().FindToolbar(toolbarId);
    // The answer depends only on the toolbar's visible flag; which is recorded but changes
    // nothing.
    if (!nothing && toolbar && toolbar->visible) *state = 1;
  });
}

HRESULT ApplicationObject::FindConnectionPoint(REFIID iid, IConnectionPoint** point) {
  if (!point) return E_POINTER;
  *point = nullptr;
  // Only the application event interface has a connection point; every other iid gets
  // CONNECT_E_NOCONNECTION with a null out value.
  if (iid != IID_ISldWorksEvents) return CONNECT_E_NOCONNECTION;
  HandOut(events_, point);
  return S_OK;
}

HRESULT ApplicationObject::GetClassInfo(ITypeInfo** info) {
  ResetOut(info);
  return E_NOTIMPL;
}

HRESULT ApplicationObject::GetGUID(DWORD kind, GUID* guid) {
  if (!guid) return E_POINTER;
  *guid = GUID_NULL;
  // Only the default source dispatch kind is answered; any other leaves GUID_NULL and gives
  // E_INVALIDARG.
  if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
  *guid = IID_ISldWorksEvents;
  return S_OK;
}

}  // namespace ov::host
