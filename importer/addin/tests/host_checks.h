#pragma once
// What the host holds after an import, checked against a model of known
// shape: trimming loops closed in the order they were sent, CATIA numbers on
// the faces, poles where the model's surfaces are, and the body as the host
// knits it.
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "host/host_model.h"

namespace ov::addin_test {

double Distance(const std::vector<double>& a, const std::vector<double>& b);

// Every curve of every trimming loop ends where the next one starts, the last
// where the first starts (within a millionth of the model's size, or of the
// parameter range a loop of 2D curves spans).
void ExpectLoopsClose(const host::Body& body, double size);
// Each host face carries the CATIA number of its face, in the order written.
void ExpectCatiaIds(const host::Body& body, const catia_testing::KnownSolid& known);
// The box of every B-spline pole is the solid's box (a box's planes come as
// bilinear patches over exactly their faces).
void ExpectPoleBox(const host::Body& body, const catia_testing::KnownSolid& known);
// The surface's poles are the Bezier nets of the polynomial's patches.
void ExpectPolynomialPoles(const host::Surface& surface, const catia_testing::KnownPolynomial& p);
// The body as the host knits it: closed where the model is a solid, and, when
// placed where the model has it, the model's box.
void ExpectKnitsAsTheModel(const host::Body& body, const catia_testing::KnownSolid& known, double size, bool placed);

}  // namespace ov::addin_test
