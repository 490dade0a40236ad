/*
 * Adds geometry records to a ModelWriter for test models. Each builder allocates a record with a
 * fixed type number, packs its values into a Content, and stores that as a type-3 geometry
 * section; links to other records go into inline words as Ref or Literal values. Builders nest:
 * lines and splines can sit behind a holder record, boundary arcs point at a space curve and a
 * support, bounded faces list arcs, and skins list bodies of faces. Optional overrides in the
 * specs write counts that differ from the data, so readers can be tested on inconsistent records.
 */
#include "catia_testing/conversion_builders.h"

#include <algorithm>

#include "catia_testing/entity_builders.h"

namespace ov::catia_testing {
namespace {

SectionData Geometry(const Content& content) { return {3, content.bytes()}; }

// The outer record's second inline word names the holder, which carries the real geometry; the
// outer record's own section is eight 0xEE filler bytes.
Handle WithHolder(ModelWriter& w, std::uint8_t type, Handle holder) {
  const Handle h = w.Add(type);
  w.at(h).inline_words = {Literal(0), Ref(holder)};
  w.at(h).sections = {Geometry(Content().Raw(Bytes(8, 0xEE)))};
  return h;
}

void Put(Content& c, Vec3 v) { c.Real(v.x).Real(v.y).Real(v.z); }

// Writes t1 and t2, then the skipped zero reals, then direction before origin; curve lines skip
// one real and edge lines skip four.
Content LineContent(const ModelWriter& w, const LineSpec& l, int skipped) {
  Content c = w.NewContent();
  c.Real(l.t1).Real(l.t2);
  for (int i = 0; i < skipped; ++i) c.Real(0);
  Put(c, l.direction);
  Put(c, l.origin);
  return c;
}

std::int16_t S(int v) { return static_cast<std::int16_t>(v); }

// The spline layout; boundary arcs carry two lists and their patch indices.
void PutSpline(Content& c, const SplineSpec& s, bool boundary) {
  // The header holds first and last, then start and end, then the arc count, which stored_override
  // can replace.
  c.Short(S(s.first)).Short(S(s.last)).Short(0).Short(0);
  c.Real(s.start).Real(s.end);
  c.Short(S(s.stored_override.value_or(static_cast<int>(s.arcs.size())))).Short(0).Short(0).Short(0);
  // Boundary arcs carry only the u and v lists, while a curve arc carries three coordinate lists
  // followed by six zero single-precision reals.
  const int lists = boundary ? 2 : 3;
  for (const SplineArc& arc : s.arcs) {
    // One count holds for every list of the arc: a shorter list is padded
    // with zero coefficients, else the lists after it are read shifted.
    std::size_t size = 0;
    for (int l = 0; l < lists; ++l) size = std::max(size, arc.c[l].size());
    const int k = static_cast<int>(size);
    // coefficient_override changes the count written but not the number of coefficients written,
    // so a test can make the two disagree.
    c.Short(0).Short(S(s.coefficient_override.value_or(k))).Short(0).Short(0);
    if (boundary) c.Short(S(arc.pu)).Short(S(arc.pv)).Short(0).Short(0);
    for (int l = 0; l < lists; ++l)
      for (std::size_t i = 0; i < size; ++i) c.Real(i < arc.c[l].size() ? arc.c[l][i] : 0.0);
    if (!boundary)
      for (int i = 0; i < 6; ++i) c.RealSingle(0.0f);
  }
}

}  // namespace

Handle AddLineCurve(ModelWriter& w, const LineSpec& line) {
  const Handle holder = w.Add(246);
  w.at(holder).sections = {Geometry(LineContent(w, line, 1))};
  return WithHolder(w, 2, holder);
}

Handle AddEdgeLine(ModelWriter& w, const LineSpec& line) {
  const Handle h = w.Add(246);
  w.at(h).sections = {Geometry(LineContent(w, line, 4))};
  return h;
}

Handle AddPlaneFrame(ModelWriter& w, Vec3 o, Vec3 u, Vec3 v) {
  const Handle h = w.Add(4);
  Content c = w.NewContent();
  for (double value : {o.x, u.x, v.x, o.y, u.y, v.y, o.z, u.z, v.z}) c.Real(value);
  w.at(h).sections = {Geometry(c)};
  return h;
}

Handle AddCurveLineRecord(ModelWriter& w, const LineSpec& line) {
  const Handle h = w.Add(246);
  w.at(h).sections = {Geometry(LineContent(w, line, 1))};
  return h;
}

Handle AddCurveSplineRecord(ModelWriter& w, const SplineSpec& spline) {
  const Handle h = w.Add(247);
  Content c = w.NewContent();
  PutSpline(c, spline, false);
  w.at(h).sections = {Geometry(c)};
  return h;
}

Handle AddSplineCurve(ModelWriter& w, const SplineSpec& spline) {
  const Handle holder = w.Add(247);
  Content c = w.NewContent();
  PutSpline(c, spline, false);
  w.at(holder).sections = {Geometry(c)};
  return WithHolder(w, 3, holder);
}

Handle AddEdgeSpline(ModelWriter& w, const SplineSpec& spline) {
  const Handle h = w.Add(247);
  Content c = w.NewContent();
  // The edge form puts four zero shorts and two zero reals ahead of the usual spline layout.
  c.Short(0).Short(0).Short(0).Short(0).Real(0).Real(0);
  PutSpline(c, spline, false);
  w.at(h).sections = {Geometry(c)};
  return h;
}

Handle AddArcRecord(ModelWriter& w, Handle plane, const double values[7]) {
  const Handle h = w.Add(248);
  Content c;
  for (int i = 0; i < 7; ++i) c.Double(values[i]);
  w.at(h).sections = {Geometry(c)};
  // A negative plane handle means no plane and is written as a literal 0.
  w.at(h).inline_words = {Literal(0), plane >= 0 ? Ref(plane) : Literal(0)};
  return h;
}

Handle AddChainedEdge(ModelWriter& w, const std::vector<Handle>& segments) {
  const Handle edge = w.Add(12);
  // The edge and its segments form a ring through each segment's first inline word: the edge
  // points to the first segment, each segment to the next, and the last back to the edge. With no
  // segments the edge names itself, and a segment without inline words gains one.
  w.at(edge).inline_words = {Ref(segments.empty() ? edge : segments.front())};
  for (std::size_t i = 0; i < segments.size(); ++i) {
    auto& words = w.at(segments[i]).inline_words;
    if (words.empty()) words.push_back(Literal(0));
    words[0] = Ref(i + 1 < segments.size() ? segments[i + 1] : edge);
  }
  return edge;
}

Handle AddNurbsCurveData(ModelWriter& w, const NurbsSpec& n) {
  const Handle h = w.Add(46);
  // The header shorts hold the degree, the knot count and the point count; either count can be
  // overridden without changing the knots or points written.
  const int k = n.knot_override.value_or(static_cast<int>(n.knots.size()));
  Content c;
  c.Short(0).Short(0).Short(S(n.degree)).Short(S(k)).Short(S(n.point_override.value_or(static_cast<int>(n.points.size()))));
  c.Short(0).Short(0).Short(0);
  for (Vec3 p : n.points) c.Double(p.x).Double(p.y).Double(p.z);
  for (int m : n.multiplicities) c.Short(S(m));
  const int written = static_cast<int>(n.multiplicities.size());
  // Multiplicities are padded with -1 shorts to a multiple of four, so five multiplicities get
  // three extra shorts.
  if (written % 4)
    for (int i = 0; i < 4 - written % 4; ++i) c.Short(-1);
  for (double knot : n.knots) c.Double(knot);
  for (double weight : n.weights) c.Double(weight);
  w.at(h).sections = {Geometry(c)};
  return h;
}

Handle AddPatchSurface(ModelWriter& w, const SurfaceSpec& s) {
  const Handle h = w.Add(5);
  Content c = w.NewContent();
  // The surface head writes nv before nu, and each can be replaced by its override.
  c.Short(S(s.nv_override.value_or(s.nv))).Short(S(s.nu_override.value_or(s.nu))).Short(0).Short(0);
  c.Real(0).Real(0).Real(0);
  for (const PatchSpec& p : s.patches) {
    // The file counts the v powers first; each coordinate is ndu groups (one
    // per u power) of ndv values (one per v power).
    c.Short(0).Short(S(s.ndu_override.value_or(p.ndv))).Short(S(p.ndu)).Short(0).Short(0);
    c.Short(0).Short(0).Short(0).Real(0).Real(0).Real(0);
    for (const auto& list : p.c) {
      if (list.size() != static_cast<std::size_t>(p.ndu) * static_cast<std::size_t>(p.ndv)) {
        for (double v : list) c.Real(v);  // damaged data goes as it is
        continue;
      }
      // The list holds u powers fastest (index v_power * ndu + u_power) but is written v fastest:
      // for ndu 2 and ndv 3 the order is 0, 2, 4, 1, 3, 5.
      for (int u_power = 0; u_power < p.ndu; ++u_power)
        for (int v_power = 0; v_power < p.ndv; ++v_power)
          c.Real(list[static_cast<std::size_t>(v_power * p.ndu + u_power)]);
    }
  }
  w.at(h).sections = {Geometry(c)};
  return h;
}

// Appends a type-51 section to an existing surface record rather than replacing its sections, so
// it must run after the builders that assign the surface's sections.
void AddAnalyticSection(ModelWriter& w, Handle surface, const AnalyticSpec& a) {
  Content c = w.NewContent();
  c.Short(S(a.kind)).Short(0).Int(0);
  Put(c, a.a);
  Put(c, a.b);
  c.Real(a.r1).Real(a.r2);
  Put(c, a.d);
  c.Real(a.start).Real(a.end);
  w.at(surface).sections.push_back(SectionData{51, c.bytes()});
}

Handle AddBoundaryArc(ModelWriter& w, Handle support, const SplineSpec& pcurve, Handle curve) {
  const Handle h = w.Add(249);
  Content c = w.NewContent();
  PutSpline(c, pcurve, true);
  w.at(h).sections = {Geometry(c)};
  // A negative curve handle is written as a literal 0; the support always follows as the second
  // word.
  w.at(h).inline_words = {curve >= 0 ? Ref(curve) : Literal(0), Ref(support)};
  return h;
}

Handle AddBoundedFace(ModelWriter& w, const std::vector<Handle>& arcs, const std::vector<int>& counts) {
  const Handle face = w.Add(6);
  Content c;
  // The loop count comes first, then each loop's arc count, padded to a whole word.
  c.Short(S(static_cast<int>(counts.size())));
  for (int k : counts) c.Short(S(k));
  w.at(face).sections = {Geometry(c.PadToWord())};
  for (Handle arc : arcs) w.at(face).inline_words.push_back(Ref(arc));
  // An odd number of arc references is padded with a literal 0, keeping the inline word count
  // even.
  if (arcs.size() % 2) w.at(face).inline_words.push_back(Literal(0));
  return face;
}

Handle AddDittoOf(ModelWriter& w, Handle owner, const double matrix[12]) {
  const Handle ditto = AddDitto(w, "DETAIL", matrix);
  // AddDitto's first inline word names the detail record it made, and that detail is repointed to
  // owner.
  const Handle detail = w.at(ditto).inline_words[0].handle;
  w.at(detail).inline_words = {Literal(0), Ref(owner)};
  return ditto;
}

Handle AddSkinD(ModelWriter& w, const std::vector<std::vector<Handle>>& bodies) {
  const Handle skin = w.Add(35);
  for (const auto& faces : bodies) {
    // Each body holds its face count in short_attribute, then two literal zeros and one reference
    // per face; the skin lists the bodies and pads an odd count with a literal 0.
    const Handle body = w.Add(254, 2);
    w.at(body).short_attribute = S(static_cast<int>(faces.size()));
    w.at(body).inline_words = {Literal(0), Literal(0)};
    for (Handle face : faces) w.at(body).inline_words.push_back(Ref(face));
    w.at(skin).inline_words.push_back(Ref(body));
  }
  if (bodies.size() % 2) w.at(skin).inline_words.push_back(Literal(0));
  return skin;
}

}  // namespace ov::catia_testing
