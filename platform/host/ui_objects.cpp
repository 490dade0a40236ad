// The selection, the frame's menu items, the options sheet, features, sketch
// items and assembly components.
#include "host_objects.h"

namespace ov::host {

// ---- Selection -----------------------------------------------------------------

SelectionManagerObject::SelectionManagerObject(std::shared_ptr<HostSession> session,
                                               std::shared_ptr<Document> document)
    : HostObject(std::move(session)), document_(std::move(document)) {}

// Maps a one-based index onto the document's selection list: with three items selected, indices 1
// to 3 give entries 0 to 2, while 0, a negative index or 4 gives nullptr.
const Selection* SelectionManagerObject::At(LONG index) const {
  const auto& selection = document_->selection;
  if (index < 1 || static_cast<std::size_t>(index) > selection.size()) return nullptr;
  return &selection[static_cast<std::size_t>(index) - 1];
}

HRESULT SelectionManagerObject::GetSelectedObjectCount(LONG* count) {
  ResetOut(count);
  return Serve(CallLine("HostSelectionManager.GetSelectedObjectCount").Text("document", document_->title),
               [&](bool nothing) {
                 // Deref raises E_POINTER for a null out pointer inside the callback, before
                 // anything is written through it.
                 Deref(count);
                 // When nothing is true the count is left as ResetOut set it.
                 if (!nothing) *count = static_cast<LONG>(document_->selection.size());
               });
}

HRESULT SelectionManagerObject::GetSelectedObject(LONG index, IDispatch** object) {
  ResetOut(object);
  CallLine line("HostSelectionManager.GetSelectedObject");
  line.Text("document", document_->title).Arg("index", index);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(object);
    const Selection* selected = At(index);
    // An index outside 1..size is not an error: the out pointer keeps the value ResetOut gave it.
    if (nothing || !selected) return;
    *object = selected->object.CopyOut();
  });
}

HRESULT SelectionManagerObject::GetSelectedObjectType(LONG index, LONG* type) {
  ResetOut(type);
  CallLine line("HostSelectionManager.GetSelectedObjectType");
  line.Text("document", document_->title).Arg("index", index);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(type);
    // Nothing selected there: type 0.
    const Selection* selected = At(index);
    // Only a valid index with nothing false overwrites the type; index 5 of three selected items
    // leaves it unset.
    if (!nothing && selected) *type = selected->type;
  });
}

// ---- Frame ---------------------------------------------------------------------

HRESULT FrameObject::AddMenuItem(LONG documentType, LONG position, BSTR menu, BSTR callback, BSTR text, LONG flags,
                                 LONG* result) {
  ResetOut(result);
  CallLine line("HostFrame.AddMenuItem");
  line.Arg("documentType", documentType).Arg("position", position).Arg("menu", menu).Arg("callback", callback);
  line.Arg("text", text).Arg("flags", flags);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(result);
    // Every successful call appends a new entry, so adding the same item twice records it twice;
    // the result of 1 reports the item was added.
    if (nothing) return;
    session().menuItems.push_back(
        {documentType, position, BstrUtf8(menu), BstrUtf8(callback), BstrUtf8(text), flags, true});
    *result = 1;
  });
}

// ---- Property sheet ------------------------------------------------------------

HRESULT PropertySheetObject::AddPage(LONG_PTR page, LONG* type, VARIANT_BOOL* added) {
  ResetOut(added);
  CallLine line("HostPropertySheet.AddPage");
  // Only whether page is nonzero goes into the call line, and a null type pointer is logged as -1
  // though it is stored as 0 below.
  line.Arg("page", static_cast<LONG>(page != 0 ? 1 : 0)).Arg("type", type ? *type : LONG{-1});
  return Serve(std::move(line), [&](bool nothing) {
    Deref(added);
    // A zero page is quietly ignored: added keeps the value ResetOut gave it and no entry is
    // recorded.
    if (nothing || !page) return;
    session().propertyPages.push_back({page, type ? *type : 0});
    *added = VARIANT_TRUE;
  });
}

// ---- Feature -------------------------------------------------------------------

FeatureObject::FeatureObject(std::shared_ptr<HostSession> session, std::shared_ptr<Document> document, int id)
    : HostObject(std::move(session)), document_(std::move(document)), id_(id) {}

HRESULT FeatureObject::SetBody(HostBody* body) {
  CallLine line("HostFeature.SetBody");
  line.Arg("feature", static_cast<LONG>(id_)).Arg("body", body);
  return Serve(std::move(line), [&](bool nothing) {
    const BodyObject* bodyObject = HostObjectOf<BodyObject>(body);
    // The body is checked before the nothing test, so bad input fails either way: a null body
    // gives E_POINTER, and a non-null one that is not a BodyObject gives E_INVALIDARG.
    if (!bodyObject) throw ComError(body ? E_INVALIDARG : E_POINTER);
    if (nothing) return;
    // Every feature whose id matches gets the body; when none matches, the call still succeeds
    // without changing anything.
    for (Feature& feature : document_->features)
      if (feature.id == id_) feature.body = bodyObject->body();
  });
}

// ---- Sketch item ---------------------------------------------------------------

SketchItemObject::SketchItemObject(std::shared_ptr<HostSession> session, std::shared_ptr<SketchItem> item)
    : HostObject(std::move(session)), item_(std::move(item)) {}

std::string SketchItemObject::Describe() const {
  static constexpr const char* kNames[] = {"point", "line", "circle", "arc", "spline"};
  // The kind's integer value indexes kNames directly, so kind 2 gives "sketch circle"; the order
  // of the names must follow the kind values.
  return std::string("sketch ") + kNames[static_cast<int>(item_->kind)];
}

HRESULT SketchItemObject::SetConstruction(LONG construction) {
  CallLine line("HostSketchItem.SetConstruction");
  line.Arg("item", static_cast<IUnknown*>(this)).Arg("construction", construction);
  return Serve(std::move(line), [&](bool nothing) {
    // Any nonzero value, such as -1 or 2, marks the item as construction geometry; only 0 clears
    // it.
    if (!nothing) item_->construction = construction != 0;
  });
}

// ---- Component -----------------------------------------------------------------

ComponentObject::ComponentObject(std::shared_ptr<HostSession> session, std::shared_ptr<Component> component)
    : HostObject(std::move(session)), component_(std::move(component)) {}

HRESULT ComponentObject::SetComponentTransform(VARIANT transform) {
  CallLine line("HostComponent.SetComponentTransform");
  line.Text("component", component_->fileName).Arg("transform", transform);
  return Serve(std::move(line), [&](bool nothing) {
    const std::vector<double> values = ReadDoubles(transform);
    // Exactly 16 values are required, and the length is checked before the nothing test, so 15 or
    // 17 values fail with E_INVALIDARG either way.
    if (values.size() != 16) throw ComError(E_INVALIDARG);
    if (nothing) return;
    // The values are copied in the order ReadDoubles gives them, and the component's transform
    // must hold at least 16 entries.
    std::copy(values.begin(), values.end(), component_->transform.begin());
    // Set only after a successful copy, so the flag never marks a partial transform.
    component_->transformSet = true;
  });
}

}  // namespace ov::host
