/*
 * Turns the calls a recording writer saw into one line of tokens that tests can compare. Trace
 * walks the calls in recorded order. For each call, Render appends the name and, for the known
 * names, arguments read at fixed positions. Other names print bare.
 */
#include "walker_test_support.h"

#include <sstream>

namespace ov::catia {
namespace {

// An absent text prints as null, so it stays apart from any present text.
std::string Text(const std::optional<std::string>& text) { return text ? *text : "null"; }

void Render(std::ostringstream& out, const ov::testing::WriterCall& c) {
  out << c.name;
  if (c.name == "Init") {
    out << '(' << c.integers[0] << ',' << c.integers[1] << ')';
  } else if (c.name == "BeginAssembly") {
    out << '(' << Text(c.texts[0]) << ',' << Text(c.texts[1]) << ',' << c.integers[0] << ')';
  } else if (c.name == "BeginComponent") {
    // Any negative first integer prints -1 and any other prints D, so the exact number never
    // shows.
    if (c.integers[0] < 0)
      out << "(-1" << (c.records[0] ? ",op" : "") << ')';
    else
      out << "(D" << (c.records[0] ? ",op" : "") << ')';
  } else if (c.name == "SavePart") {
    out << '(' << Text(c.texts[0]) << ',' << c.integers[0] << ')';
  } else if (c.name == "BeginFace") {
    out << '(' << c.integers[0] << ')';
  } else if (c.name == "AddLoopCurves") {
    out << '(' << (c.records[0] ? "2d" : "-") << ',' << (c.records[1] ? "3d" : "-") << ',' << c.integers[0] << ')';
  } else if (c.name == "EndAssembly") {
    out << '(' << Text(c.texts[0]) << ',' << c.integers[0] << ')';
  } else if (c.name == "CreateSurface" && c.counts.size() >= 4) {
    out << '(' << c.counts[2] << 'x' << c.counts[3] << ')';
  } else if (c.name == "SetLayer") {
    out << '(' << c.integers[0] << ')';
  }
}

}  // namespace

// Tokens are joined by single spaces, and a writer with no calls gives an empty string.
std::string Trace(const ov::testing::RecordingModelWriter& writer) {
  std::ostringstream out;
  bool first = true;
  for (const ov::testing::WriterCall& call : writer.calls()) {
    if (!first) out << ' ';
    first = false;
    Render(out, call);
  }
  return out.str();
}

}  // namespace ov::catia
