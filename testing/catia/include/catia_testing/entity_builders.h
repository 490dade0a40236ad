#pragma once
// Builders of the entity kinds the reader interrogates, on a ModelWriter.
//
// Choices where the layouts leave one open:
// - geometry sections are of kind 3; an identifier is a first section of kind
//   1 holding the text, zero-filled to whole words;
// - a line (2) or curve (3) names its data holder (246 line, 247 spline, 248
//   arc) in its second inline word and has a small data block of its own
//   (kind 3, one word of 0xEE) that readers must not take for the holder's;
// - a face's first inline word names a boundary record (type 243) whose
//   inline words name the support surface; faces and skins list their members
//   and end the list with a 0 word only where the record has room for one
//   (an even count fills its words, and a filler 0 would count as a member);
// - an edge's segments are 249 records whose first word is the next segment
//   (the last one's names the edge) and whose second word is the curve;
// - a solid (17) names its holder (254/1) in both first words; the holder's
//   words from the third on are member records (254/2) listing faces from
//   their third word on;
// - a DITTO (type 28) carries 12 IEEE doubles and names a 0/37 record whose
//   identifier is the DITTO's name and whose words name the owner (0/128).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "catia_testing/model_writer.h"

namespace ov::catia_testing {

void AddIdentifier(ModelWriter& w, Handle h, const std::string& text);
Handle AddPoint(ModelWriter& w, double x, double y, double z);
Handle AddLine(ModelWriter& w, const double from[3], const double to[3]);
Handle AddPlane(ModelWriter& w);
// An arc curve (3) with its 248 holder on `plane`; `values` are the 7 doubles.
Handle AddArc(ModelWriter& w, Handle plane, const double values[7]);
Handle AddSurface(ModelWriter& w);
// A face on `surface` with `boundaries` boundary records.
Handle AddFace(ModelWriter& w, Handle surface, int boundaries);
Handle AddEdge(ModelWriter& w, const std::vector<Handle>& curves);
Handle AddSkin(ModelWriter& w, const std::vector<Handle>& faces);
Handle AddSolid(ModelWriter& w, const std::vector<Handle>& faces);
Handle AddDitto(ModelWriter& w, const std::string& name, const double matrix[12]);
Handle AddSet(ModelWriter& w);
// The model's colour table: a 202 record on the root's ring whose section 17
// holds these 16-bit words from its first byte on (a colour has red in bits
// 0-3, green in 4-7, blue in 8-11; first 8 bytes all 1 mean no colours).
Handle AddColourTable(ModelWriter& w, const std::vector<std::uint16_t>& words);
// The model's line thicknesses 1-6 (IEEE singles) as section 16 of the first
// 202 record on the root's ring, made there when there is none yet.
Handle AddLineThicknesses(ModelWriter& w, const std::array<float, 6>& thicknesses);
// A NURBS curve (46) of degree 2 with the given knot count and point count.
Handle AddNurbsCurve(ModelWriter& w, int knots, int points);
Handle AddNurbsSurface(ModelWriter& w, int knots1, int knots2, int points1, int points2);

}  // namespace ov::catia_testing
