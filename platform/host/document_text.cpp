/*
 * Renders a document as indented, line-based text, which SaveDocumentFile writes to disk.
 * DocumentText writes a header line, then the section for the document's kind: bodies, features
 * and topology for a part; components for an assembly; layers, views, notes and gtols for a
 * drawing. It ends with the sketch items and modes that every kind carries. TextWriter builds one
 * string: Line starts a new indented line, and the other methods append space-separated words and
 * name=value fields to it, so each line must begin with Line.
 */
#include "host/document_text.h"

#include "call_text.h"
#include "host/trim_geometry.h"

namespace ov::host {

namespace {

class TextWriter {
 public:
  // Starts a line at the given depth.
  TextWriter& Line(int depth, std::string_view head) {
    // A newline goes only between lines, so the text never begins with a blank line; depth 2
    // indents by four spaces.
    if (!text_.empty()) text_ += '\n';
    text_.append(static_cast<std::size_t>(depth) * 2, ' ');
    text_ += head;
    return *this;
  }
  TextWriter& Word(std::string_view word) {
    text_ += ' ';
    text_ += word;
    return *this;
  }
  TextWriter& Field(std::string_view name, std::string_view value) {
    text_ += ' ';
    text_ += name;
    text_ += '=';
    text_ += value;
    return *this;
  }
  // Each element is turned into a number, so a vector {1, 0.5} is written as name=[1,0.5]; the
  // container needs data() and size().
  template <class T>
  TextWriter& List(std::string_view name, const T& values) {
    using V = typename T::value_type;
    return Field(name, ListText<V>(std::span<const V>(values.data(), values.size())));
  }
  TextWriter& Number(std::string_view name, double value) { return Field(name, NumberText(value)); }
  TextWriter& Quoted(std::string_view name, std::string_view value) { return Field(name, QuotedText(value)); }
  // The final newline is added only when something was written, so an empty writer gives an empty
  // string.
  std::string Finish() { return text_.empty() ? text_ : text_ + '\n'; }

 private:
  std::string text_;
};

const char* KindName(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::Part: return "part";
    case DocumentKind::Assembly: return "assembly";
    case DocumentKind::Drawing: return "drawing";
  }
  // Reached only for a value outside the three kinds.
  return "document";
}

void WriteSurface(TextWriter& out, int depth, const Surface& s) {
  out.Line(depth, "surface").Word(std::to_string(s.id));
  switch (s.kind) {
    case SurfaceKind::Plane: out.Word("plane").List("point", s.point).List("normal", s.normal); break;
    case SurfaceKind::Revolution:
      out.Word("revolution");
      // Profile fields appear only when a profile is present.
      if (s.profile) out.List("profilePoint", s.profile->point).List("profileDirection", s.profile->direction);
      out.List("point", s.point).List("axis", s.axis).List("range", s.range);
      break;
    case SurfaceKind::BSpline:
      out.Word("bspline").List("header", s.header).List("uknots", s.uKnots).List("vknots", s.vKnots);
      out.List("poles", s.poles);
      break;
  }
  for (const TrimLoop& loop : s.loops) {
    out.Line(depth + 1, "loop").Number("count", loop.count).List("orders", loop.orders);
    out.List("dimensions", loop.dimensions).List("periodic", loop.periodic).List("knotcounts", loop.knotCounts);
    out.List("polecounts", loop.poleCounts).List("knots", loop.knots).List("poles", loop.poles);
  }
}

void WriteAttribute(TextWriter& out, int depth, const AttributeInstance& a) {
  out.Line(depth, "attribute").Word(QuotedText(a.definition->name)).Quoted("name", a.name);
  out.Number("options", a.options);
  // Values are paired with the definition's parameter names by position; with 3 values and 2
  // parameters, only two fields are written and the third value is dropped.
  for (std::size_t i = 0; i < a.values.size() && i < a.definition->parameters.size(); ++i)
    out.Number(a.definition->parameters[i].name, a.values[i]);
}

void WriteBody(TextWriter& out, int depth, const Body& body) {
  out.Line(depth, "body").Word(std::to_string(body.id));
  if (body.finished) out.Word("finished").Number("tolerance", body.finishTolerance);
  // The shape is knitted at the body's finish tolerance each time the text is made. closed is
  // written as 1 only when the body is finished and the knitted shape is closed.
  const BodyShape shape = KnitBody(body, body.finishTolerance);
  out.Number("faces", shape.faces).Number("loops", shape.loops).Number("closed", body.finished && shape.closed ? 1 : 0);
  if (shape.box) out.List("box", *shape.box);
  for (const auto& face : body.faces) {
    out.Line(depth + 1, "face").Word(std::to_string(face->index));
    if (face->box) out.List("box", *face->box).Number("uFlag", face->uFlag).Number("vFlag", face->vFlag);
    WriteSurface(out, depth + 2, *face->surface);
    for (const auto& attribute : face->attributes) WriteAttribute(out, depth + 2, *attribute);
  }
  // Surfaces that no face uses are listed after the faces under "unused", so they still appear in
  // the text.
  for (const auto& surface : body.surfaces)
    if (!surface->usedByFace) {
      out.Line(depth + 1, "unused");
      WriteSurface(out, depth + 2, *surface);
    }
  // Derived bodies nest one level deeper at each step, recursively.
  for (const auto& derived : body.derived) WriteBody(out, depth + 1, *derived);
}

void WritePart(TextWriter& out, const Document& d) {
  if (d.body) WriteBody(out, 0, *d.body);
  for (const Feature& f : d.features) {
    out.Line(0, "feature").Word(std::to_string(f.id)).Number("options", f.options);
    // A feature without a body writes body=0.
    out.Number("body", f.body ? f.body->id : 0);
  }
  for (const TopologyBody& t : d.topologyBodies) {
    out.Line(0, "topology").Number("kind", t.kind).Number("entities", t.entityCount);
    // The topology fields are written as they are, with no quoting.
    out.Number("relations", t.relationCount).Field("types", t.types).Field("points", t.points);
    out.Field("surfaces", t.surfaces).Field("curves", t.curves).Field("parents", t.parents);
    out.Field("children", t.children).Field("senses", t.senses);
  }
}

void WriteAssembly(TextWriter& out, const Document& d) {
  for (const auto& c : d.components) {
    out.Line(0, "component").Word(QuotedText(c->fileName)).List("position", c->position);
    out.List("transform", c->transform);
  }
  // A zero count is left out of the text.
  if (d.assemblyUpdates) out.Line(0, "updates").Word(std::to_string(d.assemblyUpdates));
}

void WriteDrawing(TextWriter& out, const Document& d) {
  for (const Layer& l : d.layers) {
    out.Line(0, "layer").Word(QuotedText(l.name)).Quoted("description", l.description).Number("colour", l.colour);
    out.Number("style", l.style).Number("width", l.width).Number("visible", l.visible);
  }
  if (!d.currentLayer.empty()) out.Line(0, "current").Quoted("layer", d.currentLayer);
  for (const View& v : d.views) {
    out.Line(0, "view").Word(QuotedText(v.name)).List("box", v.box).Number("options", v.options);
    out.Number("first", v.first).Number("second", v.second);
  }
  for (const Note& n : d.notes) {
    out.Line(0, "note").Word(QuotedText(n.text)).List("values", n.values).Quoted("second", n.secondText);
    out.Number("value", n.value).Quoted("layer", n.layer);
  }
  // The stored gtol argument text follows the word unchanged.
  for (const std::string& g : d.gtols) out.Line(0, "gtol").Word(g);
  if (d.drawingValues) out.Line(0, "values").List("values", *d.drawingValues);
  if (d.drawingUpdates) out.Line(0, "updates").Word(std::to_string(d.drawingUpdates));
}

void WriteSketch(TextWriter& out, const Document& d) {
  static constexpr const char* kNames[] = {"point", "line", "circle", "arc", "spline"};
  for (const auto& item : d.sketchItems) {
    // kNames is indexed by the enum value, so its order must follow SketchKind's: point, line,
    // circle, arc, spline.
    out.Line(0, "sketch").Word(kNames[static_cast<int>(item->kind)]);
    if (item->kind == SketchKind::Spline) out.List("header", item->header).List("knots", item->knots);
    out.List("values", item->values).Quoted("layer", item->layer).Number("colour", item->colour);
    out.Number("construction", item->construction ? 1 : 0);
  }
  if (d.sketchAddMode || d.sketchDisplayMode)
    out.Line(0, "sketchmodes").Number("add", d.sketchAddMode).Number("display", d.sketchDisplayMode);
  // namedview appears only once a named view has been set.
  if (d.namedView) out.Line(0, "namedview").Word(std::to_string(*d.namedView));
}

}  // namespace

std::string DocumentText(const Document& document) {
  TextWriter out;
  // The first line names kind and title, e.g. document part "Part1".
  out.Line(0, "document").Word(KindName(document.kind)).Word(QuotedText(document.title));
  switch (document.kind) {
    case DocumentKind::Part: WritePart(out, document); break;
    case DocumentKind::Assembly: WriteAssembly(out, document); break;
    case DocumentKind::Drawing: WriteDrawing(out, document); break;
  }
  // Sketch items come after the kind section for every kind of document.
  WriteSketch(out, document);
  return out.Finish();
}

}  // namespace ov::host
