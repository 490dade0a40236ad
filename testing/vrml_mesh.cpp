/*
 * Reads VRML text into bodies of placed polygons with per-corner normals, and measures a body's
 * mesh. Tokens splits the text, and Parser builds a tree of nodes whose fields hold numbers and
 * child nodes. ReadVrmlBodies gathers Shapes directly under the root into one body and makes every
 * other child a body of its own. It does this through Collect, which composes Transform placements
 * down to AddShape. MeshFactsOf then welds nearby corners on a grid to count edges and open edges,
 * and sums bounds and signed volume.
 */
#include "testing/vrml_mesh.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>
#include <unordered_map>

namespace ov::testing {
namespace {

// ---- tokens and nodes ----------------------------------------------------------

std::vector<std::string> Tokens(const std::string& text) {
  // Commas count as spaces, and each bracket or brace is a token of its own. A quoted string is
  // one token with its quotes kept, and a backslash inside it skips the next character, so an
  // escaped quote does not end it.
  std::vector<std::string> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (std::isspace(static_cast<unsigned char>(c)) || c == ',') {
      ++i;
    } else if (c == '{' || c == '}' || c == '[' || c == ']') {
      tokens.emplace_back(1, c);
      ++i;
    } else if (c == '"') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != '"') j += text[j] == '\\' ? 2 : 1;
      tokens.push_back(text.substr(i, j + 1 - i));
      i = j + 1;
    } else {
      std::size_t j = i;
      while (j < text.size() && !std::isspace(static_cast<unsigned char>(text[j])) &&
             std::string_view("{}[],\"").find(text[j]) == std::string_view::npos)
        ++j;
      tokens.push_back(text.substr(i, j - i));
      i = j;
    }
  }
  return tokens;
}

struct Node;
// A field's content is its numbers and its child nodes. Quoted strings and TRUE or FALSE are
// consumed but kept in neither.
struct Value {
  std::vector<double> numbers;
  std::vector<std::shared_ptr<Node>> nodes;
};
struct Node {
  std::string type;
  std::map<std::string, Value> fields;
};

// Only a token that strtod reads to its very end counts, so "1e-3" does and "TRUE" or "2x" does
// not.
bool IsNumber(const std::string& token) {
  char* end = nullptr;
  std::strtod(token.c_str(), &end);
  return !token.empty() && end == token.c_str() + token.size();
}

class Parser {
 public:
  explicit Parser(std::vector<std::string> tokens) : tokens_(std::move(tokens)) {}

  // A node is its type token, then a braced run of field names, each followed by a value. A field
  // named twice keeps the later value.
  std::shared_ptr<Node> ParseNode() {
    auto node = std::make_shared<Node>();
    node->type = Take();
    Expect("{");
    while (Peek() != "}") {
      const std::string field = Take();
      node->fields[field] = ParseValue();
    }
    Expect("}");
    return node;
  }

 private:
  Value ParseValue() {
    Value value;
    if (Peek() == "[") {
      Take();
      while (Peek() != "]") Item(value);
      Take();
    } else if (StartsNode()) {
      value.nodes.push_back(ParseNode());
    } else {
      // A bare value takes the run of numbers, booleans and strings after the field name. In
      // "translation 5 0 0 rotation ..." it stops at "rotation", which then becomes the next
      // field.
      while (at_ < tokens_.size() && (IsNumber(Peek()) || Peek() == "TRUE" || Peek() == "FALSE" || Peek()[0] == '"'))
        Item(value);
    }
    return value;
  }

  void Item(Value& value) {
    if (StartsNode()) {
      value.nodes.push_back(ParseNode());
      return;
    }
    const std::string token = Take();
    if (IsNumber(token)) value.numbers.push_back(std::strtod(token.c_str(), nullptr));
  }

  bool StartsNode() const { return at_ + 1 < tokens_.size() && tokens_[at_ + 1] == "{" && !IsNumber(tokens_[at_]); }
  const std::string& Peek() const {
    // Every read goes through Peek, so unclosed braces or brackets end in this error rather than a
    // read past the tokens.
    if (at_ >= tokens_.size()) throw std::runtime_error("VRML text ends inside a node");
    return tokens_[at_];
  }
  std::string Take() {
    const std::string token = Peek();
    ++at_;
    return token;
  }
  void Expect(const char* token) {
    if (Take() != token) throw std::runtime_error(std::string("VRML text lacks ") + token);
  }

  std::vector<std::string> tokens_;
  std::size_t at_ = 0;
};

// ---- placing ------------------------------------------------------------------

struct Placement {
  std::array<double, 9> r{1, 0, 0, 0, 1, 0, 0, 0, 1};  // row by row
  VrmlPoint t{};
  VrmlPoint Apply(const VrmlPoint& p) const {
    VrmlPoint q;
    for (int i = 0; i < 3; ++i) q[i] = r[3 * i] * p[0] + r[3 * i + 1] * p[1] + r[3 * i + 2] * p[2] + t[i];
    return q;
  }
  // A direction turned, not moved.
  VrmlPoint Turn(const VrmlPoint& d) const {
    VrmlPoint q;
    for (int i = 0; i < 3; ++i) q[i] = r[3 * i] * d[0] + r[3 * i + 1] * d[1] + r[3 * i + 2] * d[2];
    return q;
  }
  // This placement after the inner one.
  Placement After(const Placement& inner) const {
    Placement result;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;
        // The combined map sends p to r·(inner.r·p + inner.t) + t. Its matrix is therefore
        // r·inner.r, and its move is this placement applied to inner.t.
        for (int k = 0; k < 3; ++k) sum += r[3 * i + k] * inner.r[3 * k + j];
        result.r[3 * i + j] = sum;
      }
    result.t = Apply(inner.t);
    return result;
  }
};

const std::vector<double>* Numbers(const Node& node, const std::string& field) {
  const auto found = node.fields.find(field);
  return found == node.fields.end() ? nullptr : &found->second.numbers;
}

// Only translation and rotation are read, giving p → R·p + T, with the rotation before the move. A
// rotation is an axis plus an angle in radians; a wrong count or a zero axis leaves the identity.
// For axis (0, 0, 1) and angle pi / 2, the rows become (0, -1, 0), (1, 0, 0), (0, 0, 1), which
// turns (1, 0, 0) to (0, 1, 0).
Placement TransformOf(const Node& node) {
  Placement p;
  if (const auto* t = Numbers(node, "translation"); t && t->size() == 3) p.t = {(*t)[0], (*t)[1], (*t)[2]};
  if (const auto* a = Numbers(node, "rotation"); a && a->size() == 4) {
    double x = (*a)[0], y = (*a)[1], z = (*a)[2];
    const double length = std::sqrt(x * x + y * y + z * z), angle = (*a)[3];
    if (length > 0.0) {
      x /= length, y /= length, z /= length;
      const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
      p.r = {c + x * x * k,     x * y * k - z * s, x * z * k + y * s, y * x * k + z * s, c + y * y * k,
             y * z * k - x * s, z * x * k - y * s, z * y * k + x * s, c + z * z * k};
    }
  }
  return p;
}

std::vector<std::shared_ptr<Node>> Children(const Node& node) {
  const auto found = node.fields.find("children");
  return found == node.fields.end() ? std::vector<std::shared_ptr<Node>>{} : found->second.nodes;
}

void AddShape(const Node& shape, const Placement& placement, VrmlBody& body) {
  const auto geometry = shape.fields.find("geometry");
  // Only the first geometry node is used. A shape without one, or whose geometry is not an
  // IndexedFaceSet, adds nothing, while a face set lacking points or indexes is an error.
  if (geometry == shape.fields.end() || geometry->second.nodes.empty()) return;
  const Node& set = *geometry->second.nodes.front();
  if (set.type != "IndexedFaceSet") return;
  const auto coord = set.fields.find("coord");
  if (coord == set.fields.end() || coord->second.nodes.empty()) throw std::runtime_error("a face set without points");
  const auto* points = Numbers(*coord->second.nodes.front(), "point");
  const auto* indexes = Numbers(set, "coordIndex");
  if (!points || !indexes) throw std::runtime_error("a face set without points or indexes");
  // The normals, by their own index list or else by the points'.
  const std::vector<double>* normals = nullptr;
  if (const auto normal = set.fields.find("normal"); normal != set.fields.end() && !normal->second.nodes.empty())
    normals = Numbers(*normal->second.nodes.front(), "vector");
  const std::vector<double>* normalIndexes = Numbers(set, "normalIndex");
  if (normalIndexes && normalIndexes->empty()) normalIndexes = nullptr;
  // Position k of one list pairs with position k of the other, so the lengths must match.
  if (normalIndexes && normalIndexes->size() != indexes->size())
    throw std::runtime_error("a normal index list that does not follow the points'");
  std::vector<VrmlPoint> polygon, turned;
  // Each polygon is pushed with its normals, empty when the set has none, so polygons and normals
  // stay parallel. An empty polygon from two -1s in a row adds nothing.
  auto close = [&] {
    if (!polygon.empty()) {
      body.polygons.push_back(polygon);
      body.normals.push_back(turned);
    }
    polygon.clear();
    turned.clear();
  };
  for (std::size_t k = 0; k < indexes->size(); ++k) {
    const double index = (*indexes)[k];
    if (index < 0) {
      close();
      continue;
    }
    const auto i = static_cast<std::size_t>(index);
    if (3 * i + 2 >= points->size()) throw std::runtime_error("an index past the points");
    polygon.push_back(placement.Apply({(*points)[3 * i], (*points)[3 * i + 1], (*points)[3 * i + 2]}));
    if (!normals) continue;
    const double n = normalIndexes ? (*normalIndexes)[k] : index;
    if (n < 0) throw std::runtime_error("a normal index that ends no polygon");
    const auto j = static_cast<std::size_t>(n);
    if (3 * j + 2 >= normals->size()) throw std::runtime_error("an index past the normals");
    turned.push_back(placement.Turn({(*normals)[3 * j], (*normals)[3 * j + 1], (*normals)[3 * j + 2]}));
  }
  close();
}

void Collect(const Node& node, const Placement& placement, VrmlBody& body) {
  if (node.type == "Shape") {
    AddShape(node, placement, body);
    return;
  }
  // The outer placement applies after the node's own, so nested transforms compose from the
  // innermost out. Any node other than Shape or Transform passes its placement to its children
  // unchanged.
  const Placement inner = node.type == "Transform" ? placement.After(TransformOf(node)) : placement;
  for (const auto& child : Children(node)) Collect(*child, inner, body);
}

// ---- welding --------------------------------------------------------------------

class Welder {
 public:
  explicit Welder(double weld) : weld_(weld) {}
  // A point within weld_ of an earlier one on every axis gets that point's id, or else a new one;
  // ids are handed out in order of first sight.
  std::size_t Id(const VrmlPoint& p) {
    const Cell cell = CellOf(p);
    // A match can lie in a neighbouring cell, so all 27 cells around are searched. With weld_
    // 0.01, 0.0099 falls in cell 0 and 0.0101 in cell 1, yet they are 0.0002 apart and merge.
    for (long dx = -1; dx <= 1; ++dx)
      for (long dy = -1; dy <= 1; ++dy)
        for (long dz = -1; dz <= 1; ++dz) {
          const auto found = cells_.find(Key({std::get<0>(cell) + dx, std::get<1>(cell) + dy, std::get<2>(cell) + dz}));
          if (found == cells_.end()) continue;
          for (std::size_t id : found->second)
            if (Near(points_[id], p)) return id;
        }
    points_.push_back(p);
    cells_[Key(cell)].push_back(points_.size() - 1);
    return points_.size() - 1;
  }

 private:
  using Cell = std::tuple<long, long, long>;
  Cell CellOf(const VrmlPoint& p) const {
    return {std::lround(std::floor(p[0] / weld_)), std::lround(std::floor(p[1] / weld_)),
            std::lround(std::floor(p[2] / weld_))};
  }
  static std::string Key(const Cell& c) {
    return std::to_string(std::get<0>(c)) + "," + std::to_string(std::get<1>(c)) + "," + std::to_string(std::get<2>(c));
  }
  bool Near(const VrmlPoint& a, const VrmlPoint& b) const {
    return std::abs(a[0] - b[0]) <= weld_ && std::abs(a[1] - b[1]) <= weld_ && std::abs(a[2] - b[2]) <= weld_;
  }
  double weld_;
  std::vector<VrmlPoint> points_;
  std::unordered_map<std::string, std::vector<std::size_t>> cells_;
};

}  // namespace

std::vector<VrmlBody> ReadVrmlBodies(const std::string& text) {
  Parser parser(Tokens(text));
  const auto root = parser.ParseNode();
  std::vector<VrmlBody> bodies;
  VrmlBody loose;
  // Tokens after the root's closing brace are not read, and of the root's fields only children is
  // used.
  for (const auto& child : Children(*root)) {
    if (child->type == "Shape") {
      AddShape(*child, {}, loose);
    } else {
      VrmlBody body;
      Collect(*child, {}, body);
      bodies.push_back(body);
    }
  }
  // Loose shapes make a body only if they gave a polygon, and that body goes first. Every other
  // child makes a body even when it holds nothing.
  if (!loose.polygons.empty()) bodies.insert(bodies.begin(), loose);
  return bodies;
}

VrmlMeshFacts MeshFactsOf(const VrmlBody& body, double weld) {
  VrmlMeshFacts facts;
  // Bounds start inverted, so a body with no corners keeps min above max.
  facts.min = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
  facts.max = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  Welder welder(weld);
  // Per undirected edge: the uses along (low -> high) and against.
  std::map<std::pair<std::size_t, std::size_t>, std::pair<int, int>> uses;
  for (const auto& polygon : body.polygons) {
    ++facts.polygons;
    for (const VrmlPoint& p : polygon)
      for (int k = 0; k < 3; ++k) {
        facts.min[k] = std::min(facts.min[k], p[k]);
        facts.max[k] = std::max(facts.max[k], p[k]);
      }
    // Each polygon is fanned from corner 0, and each triangle adds det(a, b, c) / 6, the signed
    // volume of its tetrahedron with the origin. For (1, 0, 0), (0, 1, 0), (0, 0, 1) that is 1 /
    // 6. Over a closed, consistently wound mesh the sum is the enclosed volume.
    for (std::size_t i = 0; i + 2 < polygon.size(); ++i) {
      const VrmlPoint &a = polygon[0], &b = polygon[i + 1], &c = polygon[i + 2];
      facts.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                       a[2] * (b[0] * c[1] - b[1] * c[0])) /
                      6.0;
    }
    std::vector<std::size_t> ids;
    for (const VrmlPoint& p : polygon) ids.push_back(welder.Id(p));
    for (std::size_t i = 0; i < ids.size(); ++i) {
      const std::size_t from = ids[i], to = ids[(i + 1) % ids.size()];
      if (from == to) continue;
      auto& use = uses[{std::min(from, to), std::max(from, to)}];
      (from < to ? use.first : use.second) += 1;
    }
  }
  facts.edges = uses.size();
  for (const auto& [edge, use] : uses)
    if (use.first != 1 || use.second != 1) ++facts.openEdges;
  return facts;
}

}  // namespace ov::testing
