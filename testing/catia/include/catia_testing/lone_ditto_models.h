#pragma once
// Models of one DITTO alone: a 40 x 30 x 20 box detail placed once.
//
//   lone_ditto           turned 40 degrees about the tilted axis (1, 2, 2) and
//                        moved by (300, 50, -20) mm
//   lone_ditto_identity  placed where the detail is (the identity)
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"

namespace ov::catia_testing {

std::vector<std::string> LoneDittoModelNames();
// Throws std::invalid_argument for a name not listed above.
AcceptanceModel MakeLoneDittoModel(const std::string& name);

}  // namespace ov::catia_testing
