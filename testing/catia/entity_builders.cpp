/*
 * Builds CATIA entity records into a ModelWriter for tests. Each builder adds records by type
 * number and fills two parts of them: inline_words, which hold literals and references to other
 * records, and sections. Geometry goes into section 3 through Content. Several entities are pairs
 * or rings of records: a record that refers to a holder, faces with their boundary records, edges
 * with a closed chain of segments, solids with a holder and a member list. Builders only append
 * records, except that AddLineThicknesses reuses an existing type-202 record it finds among the
 * root's rings.
 */
#include "catia_testing/entity_builders.h"

namespace ov::catia_testing {
namespace {

SectionData Geometry(const Content& content) { return {3, content.bytes()}; }

// The new record's words are a zero literal and then the holder. Its own section 3 is eight bytes
// of 0xEE, and the holder carries the real geometry.
Handle WithHolder(ModelWriter& w, std::uint8_t type, Handle holder) {
  const Handle h = w.Add(type);
  w.at(h).inline_words = {Literal(0), Ref(holder)};
  w.at(h).sections = {Geometry(Content().Raw(Bytes(8, 0xEE)))};
  return h;
}

}  // namespace

void AddIdentifier(ModelWriter& w, Handle h, const std::string& text) {
  auto& sections = w.at(h).sections;
  // The name goes into section 1, ahead of any existing sections, as raw text bytes padded to 8
  // bytes.
  sections.insert(sections.begin(), SectionData{1, Content().Raw(Bytes(text.begin(), text.end())).PadToWord().bytes()});
}

Handle AddPoint(ModelWriter& w, double x, double y, double z) {
  const Handle h = w.Add(1);
  // NewContent comes from the writer, so Real here writes in whatever float format that content
  // carries.
  w.at(h).sections = {Geometry(w.NewContent().Real(x).Real(y).Real(z))};
  return h;
}

Handle AddLine(ModelWriter& w, const double from[3], const double to[3]) {
  const Handle holder = w.Add(246);
  Content content = w.NewContent();
  for (int i = 0; i < 3; ++i) content.Real(from[i]);
  for (int i = 0; i < 3; ++i) content.Real(to[i]);
  w.at(holder).sections = {Geometry(content)};
  return WithHolder(w, 2, holder);
}

Handle AddPlane(ModelWriter& w) {
  const Handle h = w.Add(4);
  Content content;
  // Written with Double on a plain Content, so these nine values are IEEE whatever format the
  // writer uses.
  for (double v : {0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, 0.0}) content.Double(v);
  w.at(h).sections = {Geometry(content)};
  return h;
}

Handle AddArc(ModelWriter& w, Handle plane, const double values[7]) {
  const Handle holder = w.Add(248);
  Content content;
  for (int i = 0; i < 7; ++i) content.Double(values[i]);
  w.at(holder).sections = {Geometry(content)};
  w.at(holder).inline_words = {Literal(0), Ref(plane)};
  return WithHolder(w, 3, holder);
}

Handle AddSurface(ModelWriter& w) {
  const Handle h = w.Add(5);
  w.at(h).sections = {Geometry(w.NewContent().Real(1).Real(2))};
  return h;
}

Handle AddFace(ModelWriter& w, Handle surface, int boundaries) {
  const Handle face = w.Add(6);
  for (int i = 0; i < boundaries; ++i) {
    const Handle boundary = w.Add(243);
    // Each boundary record refers to its face and the surface, and the face lists its boundaries
    // in order.
    w.at(boundary).inline_words = {Ref(face), Ref(surface)};
    w.at(face).inline_words.push_back(Ref(boundary));
  }
  // An odd number of references is padded with a zero literal so the face's word count is even;
  // AddSkin does the same.
  if (boundaries % 2) w.at(face).inline_words.push_back(Literal(0));
  return face;
}

Handle AddEdge(ModelWriter& w, const std::vector<Handle>& curves) {
  const Handle edge = w.Add(12);
  std::vector<Handle> segments;
  for (Handle curve : curves) {
    segments.push_back(w.Add(249));
    w.at(segments.back()).inline_words = {Literal(0), Ref(curve)};
  }
  // The edge and its segments form a ring. With two curves the chain is edge, s0, s1, then back to
  // edge. With no curves the edge refers to itself.
  w.at(edge).inline_words = {Ref(segments.empty() ? edge : segments.front())};
  for (std::size_t i = 0; i < segments.size(); ++i)
    w.at(segments[i]).inline_words[0] = Ref(i + 1 < segments.size() ? segments[i + 1] : edge);
  return edge;
}

Handle AddSkin(ModelWriter& w, const std::vector<Handle>& faces) {
  const Handle skin = w.Add(13);
  for (Handle face : faces) w.at(skin).inline_words.push_back(Ref(face));
  if (faces.size() % 2) w.at(skin).inline_words.push_back(Literal(0));
  return skin;
}

Handle AddSolid(ModelWriter& w, const std::vector<Handle>& faces) {
  const Handle solid = w.Add(17);
  const Handle holder = w.Add(254, 1);
  const Handle member = w.Add(254, 2);
  // The solid refers to its holder twice. The holder refers back to the solid and on to the member
  // record, which lists the faces after two zero literals.
  w.at(solid).inline_words = {Ref(holder), Ref(holder)};
  w.at(holder).inline_words = {Literal(0), Ref(solid), Ref(member), Literal(0)};
  w.at(member).inline_words = {Literal(0), Literal(0)};
  for (Handle face : faces) w.at(member).inline_words.push_back(Ref(face));
  return solid;
}

Handle AddDitto(ModelWriter& w, const std::string& name, const double matrix[12]) {
  const Handle ditto = w.Add(28);
  // The 12 matrix doubles sit on the DITTO record itself. The detail record refers to the main
  // ring and is named by AddIdentifier.
  const Handle detail = w.Add(0, 37);
  Content content;
  for (int i = 0; i < 12; ++i) content.Double(matrix[i]);
  w.at(ditto).sections = {Geometry(content)};
  w.at(ditto).inline_words = {Ref(detail)};
  w.at(detail).inline_words = {Literal(0), Ref(w.main_ring())};
  AddIdentifier(w, detail, name);
  return ditto;
}

Handle AddSet(ModelWriter& w) { return w.Add(251, 0, w.root()); }

Handle AddColourTable(ModelWriter& w, const std::vector<std::uint16_t>& words) {
  const Handle h = w.Add(202, 0, w.root());
  Content c;
  // Each word is cast to int16 so that its 16-bit pattern is written unchanged.
  for (const std::uint16_t word : words) c.Short(static_cast<std::int16_t>(word));
  w.at(h).sections = {SectionData(17, c.bytes())};
  return h;
}

Handle AddLineThicknesses(ModelWriter& w, const std::array<float, 6>& thicknesses) {
  Handle h = -1;
  // Reuses the first type-202 record in a ring whose first member is the root, such as one
  // AddColourTable made there. Each call appends another section 16.
  for (const auto& ring : w.rings())
    if (!ring.empty() && ring.front() == w.root())
      for (const Handle member : ring)
        if (h < 0 && w.at(member).type == 202) h = member;
  if (h < 0) h = w.Add(202, 0, w.root());
  Content c;
  for (const float value : thicknesses) c.Single(value);
  w.at(h).sections.push_back(SectionData(16, c.bytes()));
  return h;
}

Handle AddNurbsCurve(ModelWriter& w, int knots, int points) {
  const Handle h = w.Add(46);
  Content c;
  // The header is eight shorts. Control points are 3 × points doubles valued 0, 1, 2 and so on.
  c.Short(0).Short(0).Short(2).Short(static_cast<std::int16_t>(knots)).Short(static_cast<std::int16_t>(points));
  c.Short(0).Short(0).Short(0);
  for (int i = 0; i < 3 * points; ++i) c.Double(i);
  for (int i = 0; i < knots; ++i) c.Short(1);
  // Pads the per-knot shorts with −1 to a multiple of four shorts, so the knot doubles that follow
  // start on an 8-byte boundary. For example, 6 knots get 2 pad shorts.
  if (knots % 4) for (int i = 0; i < 4 - knots % 4; ++i) c.Short(-1);
  for (int i = 0; i < knots; ++i) c.Double(i);
  // Every weight is 1.0 except the second, which is 0.5.
  for (int i = 0; i < points; ++i) c.Double(i == 1 ? 0.5 : 1.0);
  w.at(h).sections = {Geometry(c)};
  return h;
}

Handle AddNurbsSurface(ModelWriter& w, int knots1, int knots2, int points1, int points2) {
  const Handle h = w.Add(5, 1);
  Content c;
  c.Short(0).Short(0).Short(3).Short(2);
  for (int v : {knots1, knots2, points1, points2}) c.Short(static_cast<std::int16_t>(v));
  c.Short(0).Short(0).Short(0).Short(0);
  for (int i = 0; i < 3 * points1 * points2; ++i) c.Double(i);
  for (int knots : {knots1, knots2}) {
    for (int i = 0; i < knots; ++i) c.Short(2);
    // The same padding as in AddNurbsCurve, applied per direction; each direction's knot values
    // run 10, 11 and so on.
    if (knots % 4) for (int i = 0; i < 4 - knots % 4; ++i) c.Short(-1);
    for (int i = 0; i < knots; ++i) c.Double(10 + i);
  }
  for (int i = 0; i < points1 * points2; ++i) c.Double(1.0);
  w.at(h).sections = {Geometry(c)};
  return h;
}

}  // namespace ov::catia_testing
