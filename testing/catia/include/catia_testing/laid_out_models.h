#pragma once
// Model files laid out as a modeller writes them: the 0/35 record among the
// root's records, beside the record of the model's line thicknesses.
#include <string>
#include <vector>

#include "catia_testing/encoding.h"
#include "catia_testing/model_writer.h"

namespace ov::catia_testing {

// Adds the line thicknesses and puts the 0/35 record among the root's.
void LayOutAsAModeller(ModelWriter& w);

// The file of the one model `w` holds, so laid out, named `modelName`.
Bytes OneModelFile(ModelWriter& w, const std::string& modelName);

// The CATIA numbers of `faces`, in their order.
std::vector<int> FaceNumbers(const ModelWriter& w, const std::vector<Handle>& faces);

}  // namespace ov::catia_testing
