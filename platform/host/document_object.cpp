// The documents: what every kind shares (selection, sketch items, saving) and
// the part, assembly and drawing slots, each answered for its own kind only.
#include <algorithm>

#include "document_file.h"
#include "host_objects.h"

namespace ov::host {

namespace {

// Only kind and values are set here; AddSketchItem fills in layer and colour from the document at
// the moment the item is recorded.
std::shared_ptr<SketchItem> MakeSketchItem(SketchKind kind, std::vector<double> values) {
  auto item = std::make_shared<SketchItem>();
  item->kind = kind;
  item->values = std::move(values);
  return item;
}

}  // namespace

// Titles count per kind across the session: the first part is "Part1" and the next "Part2", while
// the first assembly is still "Assem1". Only a part gets a body, whose id comes from a separate
// session-wide body counter. The new document is appended to the session's list and made active.
std::shared_ptr<Document> NewDocument(HostSession& session, DocumentKind kind) {
  auto document = std::make_shared<Document>();
  document->kind = kind;
  switch (kind) {
    case DocumentKind::Part:
      document->title = "Part" + std::to_string(++session.partCount);
      document->body = std::make_shared<Body>();
      document->body->id = ++session.bodyCount;
      break;
    case DocumentKind::Assembly: document->title = "Assem" + std::to_string(++session.assemblyCount); break;
    case DocumentKind::Drawing: document->title = "Draw" + std::to_string(++session.drawingCount); break;
  }
  session.documents.push_back(document);
  session.Activate(document);
  return document;
}

ComPtr<ComObject<DocumentObject>> MakeDocumentObject(const std::shared_ptr<HostSession>& session,
                                                     const std::shared_ptr<Document>& document) {
  return ComObject<DocumentObject>::Create(session, document);
}

DocumentObject::DocumentObject(std::shared_ptr<HostSession> session, std::shared_ptr<Document> document)
    : HostObject(std::move(session)), document_(std::move(document)) {}

// The part, assembly and drawing interfaces are answered only for a document of the matching kind,
// so asking a drawing for HostPartDocument gives E_NOINTERFACE and leaves out untouched. A
// successful answer is AddRef'd before it is handed back.
HRESULT DocumentObject::QueryInterfaceBeyondTable(REFIID iid, void** out) {
  IUnknown* answer = nullptr;
  if (iid == IID_HostPartDocument && doc().kind == DocumentKind::Part)
    answer = static_cast<HostPartDocument*>(this);
  else if (iid == IID_HostAssemblyDocument && doc().kind == DocumentKind::Assembly)
    answer = static_cast<HostAssemblyDocument*>(this);
  else if (iid == IID_HostDrawingDocument && doc().kind == DocumentKind::Drawing)
    answer = static_cast<HostDrawingDocument*>(this);
  if (!answer) return E_NOINTERFACE;
  answer->AddRef();
  *out = answer;
  return S_OK;
}

// A document titled Part1 describes itself as: document "Part1".
std::string DocumentObject::Describe() const { return "document " + QuotedText(doc().title); }

// Every journal line of a document slot starts with the interface, method and title, e.g.
// HostDocument.ZoomToFit document="Part1"; the slot's own arguments are appended after that.
CallLine DocumentObject::Line(const char* interfaceName, const char* method) const {
  CallLine line(std::string(interfaceName) + "." + method);
  line.Text("document", doc().title);
  return line;
}

template <class I>
void DocumentObject::AddSketchItem(std::shared_ptr<SketchItem> item, bool nothing, I** out) {
  Deref(out);
  // With the nothing flag set, the item is dropped: it is not recorded and no object is returned.
  if (nothing) return;
  // Layer and line colour are taken now, so SetCurrentLayer and SetLineColour affect only items
  // created after them.
  item->layer = doc().currentLayer;
  item->colour = doc().lineColour;
  doc().sketchItems.push_back(item);
  // The document's list and the new object share the same item.
  auto made = ComObject<SketchItemObject>::Create(sessionPtr(), std::move(item));
  // CreateSpline returns IDispatch rather than HostSketchItem, so its object goes out through the
  // dispatch path; the other create slots hand theirs out directly.
  if constexpr (std::is_same_v<I, IDispatch>)
    HandOutDispatch<HostSketchItem>(made, out);
  else
    HandOut(made, out);
}

// ---- HostDocument --------------------------------------------------------------

HRESULT DocumentObject::GetSelectionManager(HostSelectionManager** manager) {
  ResetOut(manager);
  return Serve(Line("HostDocument", "GetSelectionManager"), [&](bool nothing) {
    Deref(manager);
    // Each call makes a fresh manager that shares this document's state, rather than reusing one.
    if (!nothing) HandOut(ComObject<SelectionManagerObject>::Create(sessionPtr(), document_), manager);
  });
}

HRESULT DocumentObject::EndSketchEntity() {
  return Serve(Line("HostDocument", "EndSketchEntity"), [&](bool nothing) {
    if (!nothing) ++doc().sketchEntityEnds;
  });
}

HRESULT DocumentObject::SelectByName(BSTR name, BSTR type, double x, double y, double z, VARIANT_BOOL* selected) {
  ResetOut(selected);
  CallLine line = Line("HostDocument", "SelectByName");
  line.Arg("name", name).Arg("type", type).Arg("x", x).Arg("y", y).Arg("z", z);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(selected);
    // Only the name decides the match, through SameName on the views' names; type and coordinates
    // reach the journal but play no part in the search.
    const std::string wanted = BstrUtf8(name);
    const auto view = std::find_if(doc().views.begin(), doc().views.end(),
                                   [&](const View& v) { return SameName(v.name, wanted); });
    if (nothing || view == doc().views.end()) return;
    // A view is selected by name alone; what the selection holds is its name.
    auto selectedView = ComObject<PlainObject>::Create("view " + QuotedText(view->name));
    // There is no duplicate check, so selecting the same view twice adds two entries to the
    // selection.
    doc().selection.push_back({ComPtr<IDispatch>(selectedView.get()), 12});
    *selected = VARIANT_TRUE;
  });
}

HRESULT DocumentObject::SetSketchAddMode(LONG mode) {
  return Serve(Line("HostDocument", "SetSketchAddMode").Arg("mode", mode), [&](bool nothing) {
    // The text output writes add and display modes only while either one is non-zero.
    if (!nothing) doc().sketchAddMode = mode;
  });
}

HRESULT DocumentObject::SetSketchDisplayMode(LONG mode) {
  return Serve(Line("HostDocument", "SetSketchDisplayMode").Arg("mode", mode), [&](bool nothing) {
    if (!nothing) doc().sketchDisplayMode = mode;
  });
}

HRESULT DocumentObject::UpdateSketch() {
  return Serve(Line("HostDocument", "UpdateSketch"), [&](bool nothing) {
    if (!nothing) ++doc().sketchUpdates;
  });
}

HRESULT DocumentObject::CreateSpline(VARIANT header, VARIANT knots, VARIANT points, IDispatch** item) {
  ResetOut(item);
  CallLine line = Line("HostDocument", "CreateSpline");
  line.Arg("header", header).Arg("knots", knots).Arg("points", points);
  return Serve(std::move(line), [&](bool nothing) {
    auto spline = std::make_shared<SketchItem>();
    spline->kind = SketchKind::Spline;
    // The three arrays are read before AddSketchItem looks at the nothing flag, so an array
    // VARIANT that cannot be read fails the call either way. Header numbers are truncated to
    // integers.
    spline->header = ReadLongs(header);
    spline->knots = ReadDoubles(knots);
    spline->values = ReadDoubles(points);
    AddSketchItem(std::move(spline), nothing, item);
  });
}

HRESULT DocumentObject::ShowNamedView(LONG view) {
  return Serve(Line("HostDocument", "ShowNamedView").Arg("view", view), [&](bool nothing) {
    // The last view shown wins; the text output writes it as a namedview line.
    if (!nothing) doc().namedView = view;
  });
}

HRESULT DocumentObject::SaveDocumentAs(BSTR fileName, LONG version, LONG options, LONG flags, VARIANT_BOOL* saved) {
  ResetOut(saved);
  CallLine line = Line("HostDocument", "SaveDocumentAs");
  line.Arg("fileName", fileName).Arg("version", version).Arg("options", options).Arg("flags", flags);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(saved);
    const std::string name = BstrUtf8(fileName);
    // An empty name or the nothing flag leaves saved not set to VARIANT_TRUE and the document
    // unchanged; version, options and flags only reach the journal.
    if (nothing || name.empty()) return;
    // A refused name or failed write stops here, before the file name or save count changes. When
    // the options keep files in memory, SaveDocumentFile answers true and the save goes on as if
    // written.
    if (!SaveDocumentFile(session().options, name, doc())) return;
    // The old name is kept so RecordSaved receives both the document and the name it had before.
    const std::string previousName = doc().fileName;
    doc().fileName = name;
    ++doc().saves;
    session().RecordSaved(document_, previousName);
    *saved = VARIANT_TRUE;
  });
}

HRESULT DocumentObject::CreatePoint(double x, double y, double z, HostSketchItem** item) {
  ResetOut(item);
  return Serve(Line("HostDocument", "CreatePoint").Arg("x", x).Arg("y", y).Arg("z", z), [&](bool nothing) {
    AddSketchItem(MakeSketchItem(SketchKind::Point, {x, y, z}), nothing, item);
  });
}

HRESULT DocumentObject::CreateLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                   HostSketchItem** item) {
  ResetOut(item);
  CallLine line = Line("HostDocument", "CreateLine");
  line.Arg("x1", x1).Arg("y1", y1).Arg("z1", z1).Arg("x2", x2).Arg("y2", y2).Arg("z2", z2);
  return Serve(std::move(line), [&](bool nothing) {
    AddSketchItem(MakeSketchItem(SketchKind::Line, {x1, y1, z1, x2, y2, z2}), nothing, item);
  });
}

HRESULT DocumentObject::CreateCircle(double cx, double cy, double cz, double px, double py, double pz,
                                     HostSketchItem** item) {
  ResetOut(item);
  CallLine line = Line("HostDocument", "CreateCircle");
  line.Arg("cx", cx).Arg("cy", cy).Arg("cz", cz).Arg("px", px).Arg("py", py).Arg("pz", pz);
  return Serve(std::move(line), [&](bool nothing) {
    AddSketchItem(MakeSketchItem(SketchKind::Circle, {cx, cy, cz, px, py, pz}), nothing,
                  item);
  });
}

HRESULT DocumentObject::CreateArc(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                                  double ey, double ez, SHORT sense, HostSketchItem** item) {
  ResetOut(item);
  CallLine line = Line("HostDocument", "CreateArc");
  line.Arg("cx", cx).Arg("cy", cy).Arg("cz", cz).Arg("sx", sx).Arg("sy", sy).Arg("sz", sz);
  line.Arg("ex", ex).Arg("ey", ey).Arg("ez", ez).Arg("sense", sense);
  return Serve(std::move(line), [&](bool nothing) {
    // An arc stores ten values: centre, start and end points, then sense as a number, so sense -1
    // becomes -1.0 in the last slot.
    AddSketchItem(MakeSketchItem(SketchKind::Arc, {cx, cy, cz, sx, sy, sz, ex, ey, ez, static_cast<double>(sense)}),
                  nothing, item);
  });
}

HRESULT DocumentObject::ZoomToFit() {
  return Serve(Line("HostDocument", "ZoomToFit"), [&](bool nothing) {
    if (!nothing) ++doc().zoomToFits;
  });
}

// ---- HostPartDocument ----------------------------------------------------------

HRESULT DocumentObject::GetPartBody(HostBody** body) {
  ResetOut(body);
  return Serve(Line("HostPartDocument", "GetPartBody"), [&](bool nothing) {
    Deref(body);
    // Nothing is handed out when the document has no body.
    if (!nothing && doc().body) HandOut(ComObject<BodyObject>::Create(sessionPtr(), doc().body), body);
  });
}

HRESULT DocumentObject::CreateFeatureFromBody(HostBody* body, LONG options, HostFeature** feature) {
  ResetOut(feature);
  CallLine line = Line("HostPartDocument", "CreateFeatureFromBody");
  line.Arg("body", body).Arg("options", options);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(feature);
    // The body must map through HostObjectOf to a BodyObject: null raises E_POINTER and anything
    // else that does not map raises E_INVALIDARG. Both are checked before the nothing flag.
    const BodyObject* bodyObject = HostObjectOf<BodyObject>(body);
    if (!bodyObject) throw ComError(body ? E_INVALIDARG : E_POINTER);
    if (nothing) return;
    // Feature ids come from a session-wide counter, so features in all documents share one
    // sequence; each feature keeps the body it was made from.
    Feature made{++session().featureCount, options, bodyObject->body()};
    doc().features.push_back(made);
    // The handed-out object refers to the feature by document and id rather than holding the
    // Feature itself.
    HandOut(ComObject<FeatureObject>::Create(sessionPtr(), document_, made.id), feature);
  });
}

// ---- HostAssemblyDocument ------------------------------------------------------

HRESULT DocumentObject::UpdateAssembly() {
  return Serve(Line("HostAssemblyDocument", "UpdateAssembly"), [&](bool nothing) {
    if (!nothing) ++doc().assemblyUpdates;
  });
}

HRESULT DocumentObject::AddComponent(BSTR fileName, double x, double y, double z, HostComponent** component) {
  ResetOut(component);
  CallLine line = Line("HostAssemblyDocument", "AddComponent");
  line.Arg("fileName", fileName).Arg("x", x).Arg("y", y).Arg("z", z);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(component);
    if (nothing) return;
    auto made = std::make_shared<Component>();
    made->fileName = BstrUtf8(fileName);
    made->position = {x, y, z};
    // A component starts where it is put, unturned.
    made->transform[9] = x;
    made->transform[10] = y;
    made->transform[11] = z;
    doc().components.push_back(made);
    HandOut(ComObject<ComponentObject>::Create(sessionPtr(), made), component);
  });
}

// ---- HostDrawingDocument -------------------------------------------------------

HRESULT DocumentObject::UpdateDrawing(VARIANT_BOOL* updated) {
  ResetOut(updated);
  return Serve(Line("HostDrawingDocument", "UpdateDrawing"), [&](bool nothing) {
    Deref(updated);
    if (nothing) return;
    // This slot answers VARIANT_TRUE whenever the nothing flag is clear; the text output writes
    // the count as an updates line.
    ++doc().drawingUpdates;
    *updated = VARIANT_TRUE;
  });
}

HRESULT DocumentObject::CreateView(double x1, double y1, double x2, double y2, LONG options, LONG first, LONG second,
                                   BSTR* viewName) {
  ResetOut(viewName);
  CallLine line = Line("HostDrawingDocument", "CreateView");
  line.Arg("x1", x1).Arg("y1", y1).Arg("x2", x2).Arg("y2", y2).Arg("options", options);
  line.Arg("first", first).Arg("second", second);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(viewName);
    if (nothing) return;
    // View numbers count across the whole session, not per drawing, so the first view anywhere is
    // "Drawing View1". box holds x1, y1, x2, y2 in that order.
    View view{"Drawing View" + std::to_string(++session().viewCount), {x1, y1, x2, y2}, options, first, second};
    *viewName = BstrText(view.name).Detach();
    doc().views.push_back(std::move(view));
  });
}

HRESULT DocumentObject::SetLineColour(LONG rgb) {
  return Serve(Line("HostDrawingDocument", "SetLineColour").Arg("rgb", rgb), [&](bool nothing) {
    if (!nothing) doc().lineColour = rgb;
  });
}

HRESULT DocumentObject::CreateNote(BSTR text, double a, double b, double c, double d, BSTR secondText, LONG value,
                                   IDispatch** note) {
  ResetOut(note);
  CallLine line = Line("HostDrawingDocument", "CreateNote");
  line.Arg("text", text).Arg("a", a).Arg("b", b).Arg("c", c).Arg("d", d).Arg("secondText", secondText);
  line.Arg("value", value);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(note);
    if (nothing) return;
    // A note records the layer that is current when it is made; changing the current layer later
    // does not move it.
    doc().notes.push_back({BstrUtf8(text), BstrUtf8(secondText), {a, b, c, d}, value, doc().currentLayer});
    // The returned object names the note only by its position, so the third note gives "note 3".
    HandOut(ComObject<PlainObject>::Create("note " + std::to_string(doc().notes.size())), note);
  });
}

HRESULT DocumentObject::InsertGtol(VARIANT point1, VARIANT point2, VARIANT direction, VARIANT point3,
                                   VARIANT point4, double a1, LONG i1, BSTR text, VARIANT anchor, double angle,
                                   double height, BSTR t1, BSTR t2, BSTR t3, BSTR t4, LONG i2, BSTR t5, BSTR t6,
                                   LONG i3, double a2, LONG i4, LONG i5, double a3, double a4, LONG i6, LONG i7,
                                   IDispatch** annotation) {
  ResetOut(annotation);
  // The arguments go on a line with an empty slot so the same text can both extend the journal
  // line and be stored. That text starts with a space, e.g. " point1=[0,0,0] ...", which substr(1)
  // drops for the stored copy.
  CallLine args("");
  args.Arg("point1", point1).Arg("point2", point2).Arg("direction", direction).Arg("point3", point3);
  args.Arg("point4", point4).Arg("a1", a1).Arg("i1", i1).Arg("text", text).Arg("anchor", anchor);
  args.Arg("angle", angle).Arg("height", height).Arg("t1", t1).Arg("t2", t2).Arg("t3", t3).Arg("t4", t4);
  args.Arg("i2", i2).Arg("t5", t5).Arg("t6", t6).Arg("i3", i3).Arg("a2", a2).Arg("i4", i4).Arg("i5", i5);
  args.Arg("a3", a3).Arg("a4", a4).Arg("i6", i6).Arg("i7", i7);
  CallLine line = Line("HostDrawingDocument", "InsertGtol");
  line.text() += args.text();
  return Serve(std::move(line), [&](bool nothing) {
    Deref(annotation);
    if (nothing) return;
    doc().gtols.push_back(args.text().substr(1));
    HandOut(ComObject<PlainObject>::Create("annotation " + std::to_string(doc().gtols.size())), annotation);
  });
}

HRESULT DocumentObject::CreateLayer(BSTR name, BSTR description, LONG colour, LONG style, LONG width, LONG visible,
                                    VARIANT_BOOL* created) {
  ResetOut(created);
  CallLine line = Line("HostDrawingDocument", "CreateLayer");
  line.Arg("name", name).Arg("description", description).Arg("colour", colour).Arg("style", style);
  line.Arg("width", width).Arg("visible", visible);
  return Serve(std::move(line), [&](bool nothing) {
    Deref(created);
    Layer layer{BstrUtf8(name), BstrUtf8(description), colour, style, width, visible};
    // A layer of that name already there stays as it was.
    const bool exists = std::any_of(doc().layers.begin(), doc().layers.end(),
                                    [&](const Layer& l) { return SameName(l.name, layer.name); });
    // A layer with an empty name, or one SameName matches to a layer already there, is not added,
    // and created is not set to VARIANT_TRUE.
    if (nothing || exists || layer.name.empty()) return;
    doc().layers.push_back(std::move(layer));
    *created = VARIANT_TRUE;
  });
}

HRESULT DocumentObject::SetCurrentLayer(BSTR name, SHORT* answer) {
  ResetOut(answer);
  return Serve(Line("HostDrawingDocument", "SetCurrentLayer").Arg("name", name), [&](bool nothing) {
    Deref(answer);
    const std::string wanted = BstrUtf8(name);
    const auto layer = std::find_if(doc().layers.begin(), doc().layers.end(),
                                    [&](const Layer& l) { return SameName(l.name, wanted); });
    if (nothing || layer == doc().layers.end()) return;
    // The current layer takes the stored layer's name rather than the text passed in, so later
    // notes and sketch items carry the name the layer was created with.
    doc().currentLayer = layer->name;
    *answer = 1;
  });
}

HRESULT DocumentObject::SetDrawingValues(double a, double b, VARIANT_BOOL* answer) {
  ResetOut(answer);
  return Serve(Line("HostDrawingDocument", "SetDrawingValues").Arg("a", a).Arg("b", b), [&](bool nothing) {
    Deref(answer);
    if (nothing) return;
    // Each call replaces the pair; the text output writes a values line only once this has been
    // set.
    doc().drawingValues = std::array<double, 2>{a, b};
    *answer = VARIANT_TRUE;
  });
}

}  // namespace ov::host
