/*
 * Applies a modeller's usual layout (six line thicknesses, record 35 after the root) and writes
 * one model as a container. FaceNumbers reads numbers that exist only after the writer has
 * written, so call it after OneModelFile.
 */
#include "catia_testing/laid_out_models.h"

#include "catia_testing/container_writer.h"
#include "catia_testing/entity_builders.h"

namespace ov::catia_testing {

void LayOutAsAModeller(ModelWriter& w) {
  AddLineThicknesses(w, {0.13f, 0.25f, 0.35f, 0.5f, 0.7f, 1.0f});
  w.SetRecord35Ring(Record35Ring::kAfterRoot);
}

Bytes OneModelFile(ModelWriter& w, const std::string& modelName) {
  LayOutAsAModeller(w);
  return WriteContainer({w.Entry(modelName)});
}

std::vector<int> FaceNumbers(const ModelWriter& w, const std::vector<Handle>& faces) {
  std::vector<int> numbers;
  for (Handle f : faces) numbers.push_back(w.NumberOf(f));
  return numbers;
}

}  // namespace ov::catia_testing
