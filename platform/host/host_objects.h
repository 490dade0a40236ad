/*
 * Each host interface kind is served by one class deriving HostObject, which shares the
 * HostSession through a shared_ptr and reads or changes the session's documents, bodies,
 * attributes and selections. A slot hands Serve a CallLine and a body: Serve returns a test's
 * refusal without running the body, or runs it and stores any failure as the journal entry's
 * result. Refuse, called from inside a body, adds a reason to that entry. Made objects reach the
 * add-in through HandOut or HandOutDispatch, which add the caller's reference.
 * ConnectionPointObject holds the application's event sinks, and PlainObject stands for results
 * the add-in only hands back.
 */
#pragma once
// The host's objects: one class per interface kind, each a view on the
// session's data. Every slot records its call in the journal first, then
// answers the fault a test set for it, or does its work at the one boundary.
#include <memory>
#include <string>
#include <type_traits>

#include "call_text.h"
#include "host/host_session.h"
#include "host_item.h"
#include "platform/com_object.h"
#include "platform/connection_points.h"
#include "platform/host.h"

namespace ov::host {

// The host answers no automation: its interfaces are called by slot.
#define OV_HOST_NO_DISPATCH                                                                              \
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {                                    \
    if (count) *count = 0;                                                                               \
    return E_NOTIMPL;                                                                                    \
  }                                                                                                      \
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {                         \
    if (info) *info = nullptr;                                                                           \
    return E_NOTIMPL;                                                                                    \
  }                                                                                                      \
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {             \
    return E_NOTIMPL;                                                                                    \
  }                                                                                                      \
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) \
      override {                                                                                         \
    return E_NOTIMPL;                                                                                    \
  }

// Output parameters start empty, whatever the call answers.
template <class T>
void ResetOut(T* out) {
  // A null out is skipped, so a slot may pass an optional output straight through.
  if (!out) return;
  // A VARIANT is cleared with VariantInit, which marks it VT_EMPTY; any other type is
  // value-initialised, giving null pointers, zero numbers and VARIANT_FALSE.
  if constexpr (std::is_same_v<T, VARIANT>)
    VariantInit(out);
  else
    *out = T{};
}

class HostObject : public HostItem {
 public:
  // The session is shared, so each object keeps the session's data alive for as long as the add-in
  // holds that object.
  explicit HostObject(std::shared_ptr<HostSession> session) : session_(std::move(session)) {}
  HostSession& session() const { return *session_; }
  // Gives the shared owner itself, so another object can be made on the same session.
  const std::shared_ptr<HostSession>& sessionPtr() const { return session_; }

 protected:
  // Records the call, then answers its slot's refusal or runs body(nothing)
  // at the boundary; a failure body raises is recorded as the call's result.
  template <class F>
  HRESULT Serve(CallLine line, F&& body) {
    // The line goes into the journal before the rule check, so refused calls are journalled too;
    // the slot picks which rule applies.
    const Fault fault = session_->journal.Record(line.slot(), std::move(line.text()));
    // On a refusal the body never runs, so outputs keep whatever the slot set before calling
    // Serve.
    if (FAILED(fault.hr)) return fault.hr;
    // The body receives the rule's nothing flag, which AnswerNothing sets and Refuse leaves false;
    // with no rule it is false.
    const HRESULT hr = ComBoundary([&] { body(fault.nothing); });
    // The failure lands on the newest journal entry, which is this call's unless the body recorded
    // calls of its own.
    if (FAILED(hr)) session_->journal.SetLastResult(hr);
    return hr;
  }

  // Refuses the call being served with E_INVALIDARG, the reason in the journal.
  [[noreturn]] void Refuse(const std::string& why) {
    // The reason goes on the newest entry, so this must run while the call is being served;
    // Refusals and Text then show it.
    session_->journal.SetLastRefusal(why);
    // The thrown ComError carries E_INVALIDARG out of the body, and Serve's boundary turns it into
    // the call's result.
    throw ComError(E_INVALIDARG);
  }

 private:
  std::shared_ptr<HostSession> session_;
};

// Hands out a new reference to a made object as the asked interface.
template <class I, class T>
void HandOut(const ComPtr<T>& object, I** out) {
  *out = static_cast<I*>(object.get());
  (*out)->AddRef();
}
// The same as an IDispatch, through the interface Via whose IDispatch it is.
template <class Via, class T>
void HandOutDispatch(const ComPtr<T>& object, IDispatch** out) {
  // An object with several IDispatch bases makes a direct conversion ambiguous; going through Via
  // picks which IDispatch the caller gets, and the reference is added on that same interface.
  Via* via = static_cast<Via*>(object.get());
  via->AddRef();
  *out = via;
}

// The host's application events: sinks advised with cookies from 1 up.
class ConnectionPointObject : public IConnectionPoint {
 public:
  // Only IConnectionPoint is answered; the point has no IDispatch.
  OV_INTERFACE_TABLE(ConnectionPointObject, OV_INTERFACE(IConnectionPoint))
  explicit ConnectionPointObject(IConnectionPointContainer* container) : container_(container) {}
  // The container goes away before the point when an add-in keeps the point.
  void Detach() { container_ = nullptr; }
  // Calls each advised sink in the order advised; answers the first failure.
  template <class F>
  HRESULT Raise(F&& call) {
    // Every sink is called even after one fails, but only the first failure is kept: sinks
    // answering E_FAIL, then E_ABORT give E_FAIL.
    HRESULT first = S_OK;
    // A sink may unadvise itself while it is called.
    const auto sinks = sinks_;
    for (const auto& sink : sinks) {
      const HRESULT hr = call(sink.second.get());
      if (FAILED(hr) && SUCCEEDED(first)) first = hr;
    }
    return first;
  }
  std::size_t SinkCount() const { return sinks_.size(); }
  // Drops every sink without telling it; each ComPtr releases its sink's reference.
  void UnadviseAll() { sinks_.clear(); }

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* iid) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** container) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* sink, DWORD* cookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD cookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** connections) override;

 private:
  // Not owned: a plain pointer that Detach sets to null once the container is gone.
  IConnectionPointContainer* container_;
  // Cookie and sink pairs in advise order, which is the order Raise calls them in.
  std::vector<std::pair<DWORD, ComPtr<ISldWorksEvents>>> sinks_;
  DWORD nextCookie_ = 1;
};

// Besides HostApplication, it is the container for the application's event point, which it holds
// through events_.
class ApplicationObject : public HostApplication,
                          public IConnectionPointContainer,
                          public IProvideClassInfo2,
                          public HostObject {
 public:
  // IDispatch resolves to HostApplication and IProvideClassInfo to IProvideClassInfo2, so one
  // object is reachable through each interface it implements.
  OV_INTERFACE_TABLE(ApplicationObject, OV_INTERFACE(HostApplication), OV_INTERFACE_AS(IID_IDispatch, HostApplication),
                     OV_INTERFACE(IConnectionPointContainer), OV_INTERFACE(IProvideClassInfo2),
                     OV_INTERFACE_AS(IID_IProvideClassInfo, IProvideClassInfo2))
  explicit ApplicationObject(std::shared_ptr<HostSession> session);
  ~ApplicationObject() override;
  void FinalConstruct();
  std::string Describe() const override { return "application"; }
  // Dereferences events_, so the point must have been made first.
  ConnectionPointObject& events() { return *events_.get(); }

  // Every IDispatch method answers E_NOTIMPL; GetTypeInfoCount still writes 0 and GetTypeInfo a
  // null pointer, so a caller that reads them anyway finds no type information.
  OV_HOST_NO_DISPATCH
  // HostApplication.
  HRESULT STDMETHODCALLTYPE GetActiveDocument(IDispatch** document) override;
  HRESULT STDMETHODCALLTYPE OpenDocument(BSTR fileName, LONG kind, IDispatch** document) override;
  HRESULT STDMETHODCALLTYPE GetFrame(HostFrame** frame) override;
  HRESULT STDMETHODCALLTYPE CloseDocument(BSTR fileName) override;
  HRESULT STDMETHODCALLTYPE CreatePartDocument(HostPartDocument** part) override;
  HRESULT STDMETHODCALLTYPE CreateAssemblyDocument(HostAssemblyDocument** assembly) override;
  HRESULT STDMETHODCALLTYPE AddFileOpenType(BSTR callback, BSTR description, VARIANT_BOOL* accepted) override;
  HRESULT STDMETHODCALLTYPE DefineAttribute(BSTR name, HostAttributeDefinition** definition) override;
  HRESULT STDMETHODCALLTYPE GetModeller(IDispatch** modeller) override;
  HRESULT STDMETHODCALLTYPE GetBodyModeller(HostModeller** modeller) override;
  HRESULT STDMETHODCALLTYPE CreateDrawingDocument(LONG templateKind, BSTR templateName, LONG paperSize, double width,
                                                  double height, HostDrawingDocument** drawing) override;
  HRESULT STDMETHODCALLTYPE AddMenuItem(LONG documentType, BSTR menu, LONG position, BSTR callback,
                                        LONG* result) override;
  HRESULT STDMETHODCALLTYPE AddToolbar(BSTR module, BSTR title, LONG smallBitmap, LONG largeBitmap,
                                       LONG* toolbarId) override;
  HRESULT STDMETHODCALLTYPE AddToolbarButton(BSTR module, LONG toolbarId, LONG bitmap, BSTR callback,
                                             VARIANT_BOOL* accepted) override;
  HRESULT STDMETHODCALLTYPE ShowToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* accepted) override;
  HRESULT STDMETHODCALLTYPE HideToolbar(BSTR module, LONG toolbarId, VARIANT_BOOL* accepted) override;
  HRESULT STDMETHODCALLTYPE GetToolbarState(BSTR module, LONG toolbarId, LONG which, LONG* state) override;
  HRESULT STDMETHODCALLTYPE AddMenu(LONG documentType, BSTR menu, LONG position, LONG* result) override;
  // IConnectionPointContainer.
  HRESULT STDMETHODCALLTYPE EnumConnectionPoints(IEnumConnectionPoints** points) override;
  HRESULT STDMETHODCALLTYPE FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;
  // IProvideClassInfo2.
  HRESULT STDMETHODCALLTYPE GetClassInfo(ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetGUID(DWORD kind, GUID* guid) override;

 private:
  // Private helper that takes the journal slot to record under and the wanted visibility along
  // with the toolbar's module and id.
  HRESULT SetToolbarVisible(const char* slot, BSTR module, LONG toolbarId, bool visible, VARIANT_BOOL* accepted);
  // Held by reference count, so a point an add-in keeps can outlive the application; Detach then
  // cuts its pointer back to the container.
  ComPtr<ComObject<ConnectionPointObject>> events_;
};

// One object implements the plain, part, assembly and drawing document interfaces over the same
// Document; its table lists only HostDocument and IDispatch, leaving any other interface to
// QueryInterfaceBeyondTable.
class DocumentObject : public HostDocument,
                       public HostPartDocument,
                       public HostAssemblyDocument,
                       public HostDrawingDocument,
                       public HostObject {
 public:
  OV_INTERFACE_TABLE(DocumentObject, OV_INTERFACE(HostDocument), OV_INTERFACE_AS(IID_IDispatch, HostDocument))
  DocumentObject(std::shared_ptr<HostSession> session, std::shared_ptr<Document> document);
  HRESULT QueryInterfaceBeyondTable(REFIID iid, void** out);
  std::string Describe() const override;
  // Gives the Document behind a DocumentObject, for code that has recognised one with
  // HostObjectOf.
  const std::shared_ptr<Document>& document() const { return document_; }

  OV_HOST_NO_DISPATCH
  // HostDocument.
  HRESULT STDMETHODCALLTYPE GetSelectionManager(HostSelectionManager** manager) override;
  HRESULT STDMETHODCALLTYPE EndSketchEntity() override;
  HRESULT STDMETHODCALLTYPE SelectByName(BSTR name, BSTR type, double x, double y, double z,
                                         VARIANT_BOOL* selected) override;
  HRESULT STDMETHODCALLTYPE SetSketchAddMode(LONG mode) override;
  HRESULT STDMETHODCALLTYPE SetSketchDisplayMode(LONG mode) override;
  HRESULT STDMETHODCALLTYPE UpdateSketch() override;
  HRESULT STDMETHODCALLTYPE CreateSpline(VARIANT header, VARIANT knots, VARIANT points, IDispatch** item) override;
  HRESULT STDMETHODCALLTYPE ShowNamedView(LONG view) override;
  HRESULT STDMETHODCALLTYPE SaveDocumentAs(BSTR fileName, LONG version, LONG options, LONG flags,
                                           VARIANT_BOOL* saved) override;
  HRESULT STDMETHODCALLTYPE CreatePoint(double x, double y, double z, HostSketchItem** item) override;
  HRESULT STDMETHODCALLTYPE CreateLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                       HostSketchItem** item) override;
  HRESULT STDMETHODCALLTYPE CreateCircle(double cx, double cy, double cz, double px, double py, double pz,
                                         HostSketchItem** item) override;
  HRESULT STDMETHODCALLTYPE CreateArc(double cx, double cy, double cz, double sx, double sy, double sz, double ex,
                                      double ey, double ez, SHORT sense, HostSketchItem** item) override;
  HRESULT STDMETHODCALLTYPE ZoomToFit() override;
  // HostPartDocument.
  HRESULT STDMETHODCALLTYPE GetPartBody(HostBody** body) override;
  HRESULT STDMETHODCALLTYPE CreateFeatureFromBody(HostBody* body, LONG options, HostFeature** feature) override;
  // HostAssemblyDocument.
  HRESULT STDMETHODCALLTYPE UpdateAssembly() override;
  HRESULT STDMETHODCALLTYPE AddComponent(BSTR fileName, double x, double y, double z,
                                         HostComponent** component) override;
  // HostDrawingDocument.
  HRESULT STDMETHODCALLTYPE UpdateDrawing(VARIANT_BOOL* updated) override;
  HRESULT STDMETHODCALLTYPE CreateView(double x1, double y1, double x2, double y2, LONG options, LONG first,
                                       LONG second, BSTR* viewName) override;
  HRESULT STDMETHODCALLTYPE SetLineColour(LONG rgb) override;
  HRESULT STDMETHODCALLTYPE CreateNote(BSTR text, double a, double b, double c, double d, BSTR secondText,
                                       LONG value, IDispatch** note) override;
  HRESULT STDMETHODCALLTYPE InsertGtol(VARIANT point1, VARIANT point2, VARIANT direction, VARIANT point3,
                                       VARIANT point4, double a1, LONG i1, BSTR text, VARIANT anchor, double angle,
                                       double height, BSTR t1, BSTR t2, BSTR t3, BSTR t4, LONG i2, BSTR t5, BSTR t6,
                                       LONG i3, double a2, LONG i4, LONG i5, double a3, double a4, LONG i6, LONG i7,
                                       IDispatch** annotation) override;
  HRESULT STDMETHODCALLTYPE CreateLayer(BSTR name, BSTR description, LONG colour, LONG style, LONG width,
                                        LONG visible, VARIANT_BOOL* created) override;
  HRESULT STDMETHODCALLTYPE SetCurrentLayer(BSTR name, SHORT* answer) override;
  HRESULT STDMETHODCALLTYPE SetDrawingValues(double a, double b, VARIANT_BOOL* answer) override;

 private:
  // Makes the CallLine for a call from an interface name and a method name.
  CallLine Line(const char* interfaceName, const char* method) const;
  // Adds a sketch item drawn on the current layer in the current colour.
  template <class I>
  void AddSketchItem(std::shared_ptr<SketchItem> item, bool nothing, I** out);
  // Assumes document_ is set.
  Document& doc() const { return *document_; }

  std::shared_ptr<Document> document_;
};

class BodyObject : public HostBody, public HostObject {
 public:
  OV_INTERFACE_TABLE(BodyObject, OV_INTERFACE(HostBody), OV_INTERFACE_AS(IID_IDispatch, HostBody))
  BodyObject(std::shared_ptr<HostSession> session, std::shared_ptr<Body> body);
  // body_ must be non-null; the text carries the body's id, as in "body 1".
  std::string Describe() const override { return "body " + std::to_string(body_->id); }
  // Gives the Body behind a BodyObject, for code that has recognised one with HostObjectOf.
  const std::shared_ptr<Body>& body() const { return body_; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE GetFirstFace(IDispatch** face) override;
  HRESULT STDMETHODCALLTYPE FinishBody() override;
  HRESULT STDMETHODCALLTYPE CreateFace(LONG* status) override;
  HRESULT STDMETHODCALLTYPE CreatePlanarSurface(VARIANT point, VARIANT normal, HostSurface** surface) override;
  HRESULT STDMETHODCALLTYPE CreateRevolutionSurface(IDispatch* profile, VARIANT point, VARIANT axis, VARIANT range,
                                                    HostSurface** surface) override;
  HRESULT STDMETHODCALLTYPE CreateLine(VARIANT point, VARIANT direction, IDispatch** line) override;
  HRESULT STDMETHODCALLTYPE CreateBSplineSurface(VARIANT header, VARIANT uKnots, VARIANT vKnots, VARIANT poles,
                                                 HostSurface** surface) override;
  HRESULT STDMETHODCALLTYPE CreateUntrimmedFace(LONG uFlag, LONG vFlag, VARIANT box, VARIANT_BOOL* created) override;
  HRESULT STDMETHODCALLTYPE CreateBody(HostBody** body) override;
  HRESULT STDMETHODCALLTYPE ReleaseSurfaces() override;

 private:
  // Takes the new surface together with the nothing flag from Serve and the out pointer.
  void AddSurface(std::shared_ptr<Surface> surface, bool nothing, HostSurface** out);
  // The newest surface no face was made of yet, or none.
  std::shared_ptr<Surface> PendingSurface() const;
  std::shared_ptr<Body> body_;
};

class SurfaceObject : public HostSurface, public HostObject {
 public:
  OV_INTERFACE_TABLE(SurfaceObject, OV_INTERFACE(HostSurface), OV_INTERFACE_AS(IID_IDispatch, HostSurface))
  SurfaceObject(std::shared_ptr<HostSession> session, std::shared_ptr<Surface> surface);
  std::string Describe() const override;

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE ReverseEvaluate(double x, double y, double z, VARIANT* uv) override;
  HRESULT STDMETHODCALLTYPE AddTrimmingLoop(LONG count, VARIANT orders, VARIANT dimensions, VARIANT periodic,
                                            VARIANT knotCounts, VARIANT poleCounts, VARIANT knots, VARIANT poles,
                                            VARIANT_BOOL* accepted) override;

 private:
  // Shared, so the surface stays alive while the add-in holds this object.
  std::shared_ptr<Surface> surface_;
};

// An object the add-in only passes back or releases: a line, a modeller
// surface or curve, a note, a spline, an annotation, a topology body.
class PlainObject : public IDispatch, public HostItem {
 public:
  // Not a HostObject: it holds no session, records no calls and answers only IDispatch, so the
  // add-in can only hand it back or release it.
  OV_INTERFACE_TABLE(PlainObject, OV_INTERFACE(IDispatch))
  explicit PlainObject(std::string description, std::optional<HostLine> line = std::nullopt)
      : description_(std::move(description)), line_(line) {}
  std::string Describe() const override { return description_; }
  // Empty unless a line was given when the object was made.
  const std::optional<HostLine>& line() const { return line_; }
  OV_HOST_NO_DISPATCH

 private:
  std::string description_;
  std::optional<HostLine> line_;
};

// Holds nothing but the session; its slots work on session data only.
class ModellerObject : public HostModeller, public HostObject {
 public:
  OV_INTERFACE_TABLE(ModellerObject, OV_INTERFACE(HostModeller), OV_INTERFACE_AS(IID_IDispatch, HostModeller))
  using HostObject::HostObject;
  std::string Describe() const override { return "modeller"; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE SetKnitTolerance(double tolerance) override;
  HRESULT STDMETHODCALLTYPE GetKnitTolerance(double* tolerance) override;
  HRESULT STDMETHODCALLTYPE CreateBodyFromTopology(LONG kind, LONG entityCount, VARIANT types, VARIANT points,
                                                   VARIANT surfaces, VARIANT curves, LONG relationCount,
                                                   VARIANT parents, VARIANT children, VARIANT senses,
                                                   IDispatch** body) override;
  HRESULT STDMETHODCALLTYPE CreatePlanarSurface(VARIANT point, VARIANT normal, IDispatch** surface) override;
  HRESULT STDMETHODCALLTYPE CreateLine(VARIANT point, VARIANT direction, IDispatch** curve) override;
};

// A face of a body: the source of the next face and an entity that carries attributes.
class FaceObject : public HostSurfaceSource, public HostEntity, public HostObject {
 public:
  // IDispatch resolves to HostSurfaceSource, so HostEntity is reached only by asking for its own
  // IID.
  OV_INTERFACE_TABLE(FaceObject, OV_INTERFACE(HostSurfaceSource), OV_INTERFACE_AS(IID_IDispatch, HostSurfaceSource),
                     OV_INTERFACE(HostEntity))
  FaceObject(std::shared_ptr<HostSession> session, std::shared_ptr<Body> body, std::shared_ptr<Face> face);
  std::string Describe() const override;
  const std::shared_ptr<Face>& face() const { return face_; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE GetNextFace(IDispatch** face) override;
  HRESULT STDMETHODCALLTYPE FindAttribute(HostAttributeDefinition* definition, LONG index,
                                          HostAttribute** attribute) override;

 private:
  // The body is held beside the face, so this object keeps the body alive as long as the face.
  std::shared_ptr<Body> body_;
  std::shared_ptr<Face> face_;
};

class AttributeDefinitionObject : public HostAttributeDefinition, public HostObject {
 public:
  OV_INTERFACE_TABLE(AttributeDefinitionObject, OV_INTERFACE(HostAttributeDefinition),
                     OV_INTERFACE_AS(IID_IDispatch, HostAttributeDefinition))
  AttributeDefinitionObject(std::shared_ptr<HostSession> session, std::shared_ptr<AttributeDefinition> definition);
  std::string Describe() const override { return "definition " + QuotedText(definition_->name); }
  // Gives the definition behind an AttributeDefinitionObject, for code that has recognised one
  // with HostObjectOf, such as FindAttribute.
  const std::shared_ptr<AttributeDefinition>& definition() const { return definition_; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE AddParameter(BSTR name, LONG type, double defaultValue, LONG flags,
                                         VARIANT_BOOL* accepted) override;
  HRESULT STDMETHODCALLTYPE Register(VARIANT_BOOL* registered) override;
  HRESULT STDMETHODCALLTYPE CreateInstance(IDispatch* document, IDispatch* entity, BSTR name, LONG options,
                                           HostAttribute** attribute) override;

 private:
  std::shared_ptr<AttributeDefinition> definition_;
};

class AttributeObject : public HostAttribute, public HostObject {
 public:
  OV_INTERFACE_TABLE(AttributeObject, OV_INTERFACE(HostAttribute), OV_INTERFACE_AS(IID_IDispatch, HostAttribute))
  AttributeObject(std::shared_ptr<HostSession> session, std::shared_ptr<AttributeInstance> instance);
  std::string Describe() const override { return "attribute " + QuotedText(instance_->name); }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE GetParameter(BSTR name, HostParameter** parameter) override;

 private:
  // Shared with any ParameterObject holding the same instance, so a value set through one is read
  // through another.
  std::shared_ptr<AttributeInstance> instance_;
};

class ParameterObject : public HostParameter, public HostObject {
 public:
  OV_INTERFACE_TABLE(ParameterObject, OV_INTERFACE(HostParameter), OV_INTERFACE_AS(IID_IDispatch, HostParameter))
  ParameterObject(std::shared_ptr<HostSession> session, std::shared_ptr<AttributeInstance> instance,
                  std::size_t index);
  std::string Describe() const override;

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE GetDoubleValue(double* value) override;
  HRESULT STDMETHODCALLTYPE SetDoubleValue(double value, VARIANT_BOOL* accepted) override;

 private:
  std::shared_ptr<AttributeInstance> instance_;
  // A position among instance_'s parameters rather than a pointer to one parameter.
  std::size_t index_;
};

class SelectionManagerObject : public HostSelectionManager, public HostObject {
 public:
  OV_INTERFACE_TABLE(SelectionManagerObject, OV_INTERFACE(HostSelectionManager),
                     OV_INTERFACE_AS(IID_IDispatch, HostSelectionManager))
  SelectionManagerObject(std::shared_ptr<HostSession> session, std::shared_ptr<Document> document);
  // document_ must be non-null; the text is "selection of" followed by the document's title.
  std::string Describe() const override { return "selection of " + document_->title; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE GetSelectedObjectCount(LONG* count) override;
  HRESULT STDMETHODCALLTYPE GetSelectedObject(LONG index, IDispatch** object) override;
  HRESULT STDMETHODCALLTYPE GetSelectedObjectType(LONG index, LONG* type) override;

 private:
  // Selections are counted from 1; null outside.
  const Selection* At(LONG index) const;
  // Shares the Document, so each call sees its selection as it is then; HostSession::Close clears
  // that selection.
  std::shared_ptr<Document> document_;
};

// Like ModellerObject, holds only the session.
class FrameObject : public HostFrame, public HostObject {
 public:
  OV_INTERFACE_TABLE(FrameObject, OV_INTERFACE(HostFrame), OV_INTERFACE_AS(IID_IDispatch, HostFrame))
  using HostObject::HostObject;
  std::string Describe() const override { return "frame"; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE AddMenuItem(LONG documentType, LONG position, BSTR menu, BSTR callback, BSTR text,
                                        LONG flags, LONG* result) override;
};

class PropertySheetObject : public HostPropertySheet, public HostObject {
 public:
  OV_INTERFACE_TABLE(PropertySheetObject, OV_INTERFACE(HostPropertySheet),
                     OV_INTERFACE_AS(IID_IDispatch, HostPropertySheet))
  using HostObject::HostObject;
  std::string Describe() const override { return "property sheet"; }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE AddPage(LONG_PTR page, LONG* type, VARIANT_BOOL* added) override;
};

class FeatureObject : public HostFeature, public HostObject {
 public:
  OV_INTERFACE_TABLE(FeatureObject, OV_INTERFACE(HostFeature), OV_INTERFACE_AS(IID_IDispatch, HostFeature))
  FeatureObject(std::shared_ptr<HostSession> session, std::shared_ptr<Document> document, int id);
  std::string Describe() const override { return "feature " + std::to_string(id_); }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE SetBody(HostBody* body) override;

 private:
  std::shared_ptr<Document> document_;
  // The number Describe shows, as in "feature 2", kept together with the document the feature
  // belongs to.
  int id_;
};

class SketchItemObject : public HostSketchItem, public HostObject {
 public:
  OV_INTERFACE_TABLE(SketchItemObject, OV_INTERFACE(HostSketchItem), OV_INTERFACE_AS(IID_IDispatch, HostSketchItem))
  SketchItemObject(std::shared_ptr<HostSession> session, std::shared_ptr<SketchItem> item);
  std::string Describe() const override;

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE SetConstruction(LONG construction) override;

 private:
  // Shared with the document's data, so changes made through this object show in that data.
  std::shared_ptr<SketchItem> item_;
};

class ComponentObject : public HostComponent, public HostObject {
 public:
  OV_INTERFACE_TABLE(ComponentObject, OV_INTERFACE(HostComponent), OV_INTERFACE_AS(IID_IDispatch, HostComponent))
  ComponentObject(std::shared_ptr<HostSession> session, std::shared_ptr<Component> component);
  std::string Describe() const override { return "component " + QuotedText(component_->fileName); }

  OV_HOST_NO_DISPATCH
  HRESULT STDMETHODCALLTYPE SetComponentTransform(VARIANT transform) override;

 private:
  // Shared, so SetComponentTransform changes the component that the session holds.
  std::shared_ptr<Component> component_;
};

// Made objects, each holding one reference for the caller.
ComPtr<ComObject<DocumentObject>> MakeDocumentObject(const std::shared_ptr<HostSession>& session,
                                                     const std::shared_ptr<Document>& document);
// Takes the session by reference and returns only the Document data; MakeDocumentObject wraps a
// Document for the add-in.
std::shared_ptr<Document> NewDocument(HostSession& session, DocumentKind kind);

}  // namespace ov::host
