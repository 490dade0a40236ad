#pragma once
// A drawing (VRML 2.0 text) checked against the solids of a model of known
// shape: its bodies and the solids are matched one to one, each body to the
// solid whose box is nearest (an assembly draws its instances in an order of
// its own), and each body must be that solid: closed with the solid's volume
// when the solid is closed, and in its box. Curved solids are drawn within
// the faceting's chord error, so their volume is held to 1% and their box to
// a millionth of their size (or curvedBox of it: a turned solid's extreme
// points lie between facet vertices, and a solid whose face bulges to its box
// inside its boundary is held to the chord error, a thousandth); solids of
// planes to a billionth.
//
//   ExpectDrawnAsKnown(vrml, MakeAcceptanceModel("ditto").solids);
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

// Adds test failures (GoogleTest) for every difference; a drawing of no body,
// or a list of no solid, is a failure too.
void ExpectDrawnAsKnown(const std::string& vrml, const std::vector<KnownSolid>& solids, double curvedBox = 1e-6);

}  // namespace ov::catia_testing
