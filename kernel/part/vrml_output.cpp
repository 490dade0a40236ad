// VRML text of parts, assemblies, instances and placements. Version 1.0 is
// put together from the texts of the pieces (attributes, the solid, the
// placements and the instances' parts); a part's version 2.0 is what the
// outside recorder makes of the part's rendering.
//
// The whole text of a document is built in one VrmlText: this server's own
// objects write themselves into it, and only another server's objects hand
// their text over as a BSTR. A deep assembly is then copied once, not once
// per level. A part or sub-assembly that several instances share is drawn
// once per export; where it is met again its text is copied.
#include <numbers>
#include <unordered_map>
#include <utility>

#include "assembly.h"
#include "axis_angle.h"
#include "instance.h"
#include "kernel/gl_renderer.h"
#include "kernel/vrml_text.h"
#include "part.h"
#include "placement.h"
#include "platform/com.h"

namespace ov::part {

// One export's text, and where each part and sub-assembly that more than
// one instance places wrote itself in it. Their text depends on nothing but
// the object and the version, which is the same throughout an export, so one
// met again writes the same characters: they are copied, not drawn again.
// Only those are recorded, and they are counted before the text is written:
// records made along the way would lie among the text's blocks in the heap,
// and the blocks freed behind the copy into the BSTR could not be given back.
class DocumentVrml : public VrmlText {
 public:
  using Range = std::pair<std::size_t, std::size_t>;

  // Counting, before the text is written: whether `object` is met for the
  // first time.
  bool Placed(const void* object) { return ++placed_[object] == 1; }
  // Counting done: only what is placed more than once is kept.
  void KeepShared() {
    std::unordered_map<const void*, int> shared;
    for (const auto& [object, count] : placed_)
      if (count > 1) shared.emplace(object, count);
    placed_.swap(shared);
  }

  bool Shared(const void* object) const { return placed_.contains(object); }
  const Range* WrittenBy(const void* object) const {
    const auto it = written_.find(object);
    return it == written_.end() ? nullptr : &it->second;
  }
  void Wrote(const void* object, std::size_t start, std::size_t end) { written_.emplace(object, Range{start, end}); }

 private:
  std::unordered_map<const void*, int> placed_;
  std::unordered_map<const void*, Range> written_;
};

namespace {

bool IsVersion1(float version) { return version == 1.0f; }

// The text of a child that answers IOVVrml; its failure fails the caller.
void AppendExported(DocumentVrml& text, IOVVrml& child, float version) {
  BstrText childText;
  RaiseIfFailed(child.ExportVRML(version, childText.Put()));
  text.Child(BstrChars(childText.get()));
}

// An object of this server writes itself in place; a placement, which has
// nothing to write but its line, too.
bool WroteOwn(DocumentVrml& text, IUnknown& child, float version) {
  ComPtr<IOVPartObject> own;
  if (FAILED(child.QueryInterface(IID_IOVPartObject, own.PutVoid())) || !own) return false;
  const std::size_t start = text.size();
  const PartObjectKind kind = own->Kind();
  const bool shared = (kind == PartObjectKind::Part || kind == PartObjectKind::Assembly) && text.Shared(own.get());
  if (const auto* written = shared ? text.WrittenBy(own.get()) : nullptr) {
    text.Repeat(written->first, written->second).ChildWritten(start);
    return true;
  }
  switch (kind) {
    case PartObjectKind::Part:
      static_cast<Part*>(own.get())->WriteVrml(version, text);
      break;
    case PartObjectKind::Assembly:
      static_cast<Assembly*>(own.get())->WriteVrml(version, text);
      break;
    case PartObjectKind::Instance:
      static_cast<Instance*>(own.get())->WriteVrml(version, text);
      break;
    case PartObjectKind::Placement:
      static_cast<Placement*>(own.get())->WriteVrml(version, text);
      break;
    default:
      return false;
  }
  if (shared) text.Wrote(own.get(), start, text.size());
  text.ChildWritten(start);
  return true;
}

void AppendChild(DocumentVrml& text, IOVVrml& child, float version) {
  if (!WroteOwn(text, child, version)) AppendExported(text, child, version);
}

// The child's text when it answers IOVVrml; nothing otherwise.
void AppendIfVrml(DocumentVrml& text, IUnknown* child, float version) {
  ComPtr<IOVVrml> vrml;
  if (child && SUCCEEDED(child->QueryInterface(IID_IOVVrml, vrml.PutVoid())) && vrml)
    AppendChild(text, *vrml.get(), version);
}

void AppendAttributes(DocumentVrml& text, const AttributeHolder& holder, float version) {
  for (IUnknown* attribute : holder.Attributes()) AppendIfVrml(text, attribute, version);
}

// Counts the part or sub-assembly an instance places; a sub-assembly is
// looked into the first time only, so that one inside itself ends the count
// (its writing refuses it).
void CountPlacedPart(DocumentVrml& text, IUnknown* part) {
  ComPtr<IOVPartObject> own;
  if (!part || FAILED(part->QueryInterface(IID_IOVPartObject, own.PutVoid())) || !own) return;
  const PartObjectKind kind = own->Kind();
  if (kind != PartObjectKind::Part && kind != PartObjectKind::Assembly) return;
  if (text.Placed(own.get()) && kind == PartObjectKind::Assembly) static_cast<Assembly*>(own.get())->CountPlaced(text);
}

// The outside recorder, asked for the renderer that it is.
struct Recorder {
  ComPtr<IOVVrmlRecorder> recorder;
  ComPtr<DMGLRenderer> renderer;
};

Recorder CreateRecorder() {
  constexpr DWORD kAnyContext = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER;
  ComPtr<IUnknown> made;
  HRESULT hr = CoCreateInstance(CLSID_OVVrmlRecorder, nullptr, kAnyContext, IID_IUnknown, made.PutVoid());
  if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
  Recorder result;
  if (made) {
    hr = OleRun(made.get());
    if (FAILED(hr) && hr != E_NOINTERFACE) throw ComError(hr);
    made->QueryInterface(IID_IOVVrmlRecorder, result.recorder.PutVoid());
  }
  if (!result.recorder || FAILED(result.recorder->QueryInterface(IID_DMGLRenderer, result.renderer.PutVoid())) ||
      !result.renderer)
    throw ComError(E_POINTER);
  return result;
}

// The whole text of one object, handed out.
template <class Writer>
HRESULT Export(BSTR* out, Writer write) {
  return ComBoundary([&] {
    Deref(out) = nullptr;
    DocumentVrml text;
    write(text);
    *out = text.TakeBstr();
  });
}

}  // namespace

void Part::WriteVrml(float version, DocumentVrml& text) {
  if (version < 1.0f) throw ComError(E_INVALIDARG);
  if (IsVersion1(version)) {
    text.Line("#VRML V1.0 ascii").Line("Separator{");
    AppendAttributes(text, *this, version);
    AppendIfVrml(text, solid_.get(), version);
    text.Line("}");
  } else {
    text.Line("#VRML V2.0 utf8").Line("Group { children [");
    const Recorder recorder = CreateRecorder();
    RaiseIfFailed(Render(0, recorder.renderer.get()));
    BstrText drawn;
    RaiseIfFailed(recorder.recorder->GetVrmlText(drawn.Put()));
    text.Child(BstrChars(drawn.get()));
    text.Line("]}");
  }
}

// A version below 1.0 is refused before the output pointer is looked at.
HRESULT Part::ExportVRML(float Version, BSTR* FileName) {
  if (FileName) *FileName = nullptr;
  if (Version < 1.0f) return E_INVALIDARG;
  return Export(FileName, [&](DocumentVrml& text) { WriteVrml(Version, text); });
}

void Assembly::WriteVrml(float version, DocumentVrml& text) {
  const WalkGuard guard(walking_);
  const bool v1 = IsVersion1(version);
  text.Line(v1 ? "#VRML V1.0 ascii" : "#VRML V2.0 utf8").Line(v1 ? "Separator{" : "Group { children [");
  if (v1) AppendAttributes(text, *this, version);
  const std::deque<Held<Instance>> instances = instances_.Instances();
  for (const Held<Instance>& instance : instances) {
    const std::size_t start = text.size();
    instance->WriteVrml(version, text);
    text.ChildWritten(start);
  }
  text.Line(v1 ? "}" : "]}");
}

void Assembly::CountPlaced(DocumentVrml& text) {
  for (const Held<Instance>& instance : instances_.Instances()) CountPlacedPart(text, instance->PlacedPart());
}

HRESULT Assembly::ExportVRML(float Version, BSTR* FileName) {
  return Export(FileName, [&](DocumentVrml& text) {
    CountPlaced(text);
    text.KeepShared();
    WriteVrml(Version, text);
  });
}

// Every choice is made by "version 1 or not", so the text stays one node
// whatever the version (an instance of a sub-assembly asked for 0.5 gets the
// same form as for 2). An instance without a part or a placement: E_FAIL.
void Instance::WriteVrml(float version, DocumentVrml& text) {
  if (!part_ || !placement_) throw ComError(E_FAIL);
  const bool v1 = IsVersion1(version);
  ComPtr<IOVVrml> placed;
  placement_->QueryInterface(IID_IOVVrml, placed.PutVoid());
  text.Line(v1 ? "Separator{" : (placed ? "Transform { " : "Group { children ["));
  if (v1) AppendAttributes(text, *this, version);
  if (placed) AppendChild(text, *placed.get(), version);
  if (!v1 && placed) text.Append(" children [");
  AppendIfVrml(text, part_.get(), version);
  text.Line(v1 ? "}" : "]}");
}

HRESULT Instance::ExportVRML(float Version, BSTR* FileName) {
  return Export(FileName, [&](DocumentVrml& text) {
    CountPlacedPart(text, part_.get());
    text.KeepShared();
    WriteVrml(Version, text);
  });
}

void Placement::WriteVrml(float version, VrmlText& text) const {
  const bool v1 = IsVersion1(version);
  const auto& t = data_.translation;
  text.Append(v1 ? "Translation{ translation " : "translation ")
      .Append(VrmlFixed(t[0]) + " " + VrmlFixed(t[1]) + " " + VrmlFixed(t[2]))
      .Append(v1 ? " }" : " ");
  const AxisAngle rotation = MatrixToAxisAngle(data_.rotation.data());
  if (rotation.kind != RotationKind::None) {
    const GeoVector3& u = rotation.axis;
    const double angle = rotation.kind == RotationKind::HalfTurn ? std::numbers::pi : rotation.angle;
    text.Append(v1 ? "Rotation{ rotation " : " rotation ")
        .Append(VrmlFixed(u.x) + " " + VrmlFixed(u.y) + " " + VrmlFixed(u.z) + " " + VrmlFixed(angle))
        .Append(v1 ? "}" : "");
  }
  text.Append("\r\n");
}

HRESULT Placement::ExportVRML(float Version, BSTR* FileName) {
  return Export(FileName, [&](DocumentVrml& text) { WriteVrml(Version, text); });
}

}  // namespace ov::part
