// What the reader keeps of a loaded model goes with it: the next model loaded
// in the process answers from its own data.
#include <gtest/gtest.h>

#include <string>

#include "catia/interrogation.h"
#include "catia/model_header.h"
#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_test_support.h"
#include "catia_testing/container_writer.h"
#include "catia_testing/model_writer.h"
#include "toolkit/pool.h"

namespace ov::catia {
namespace {

using catia_testing::Content;
using catia_testing::ModelWriter;
using catia_testing::SectionData;

// A model whose colour record holds six line thicknesses of `step`, 2 step ...
catia_testing::ContainerEntry ModelWithThicknesses(const std::string& name, float step) {
  ModelWriter w;
  Content thick;
  for (int i = 1; i <= 6; ++i) thick.Single(static_cast<float>(i) * step);
  w.at(w.Add(202, 0, w.root())).sections = {SectionData(16, thick.bytes())};
  return w.Entry(name);
}

double Thickness(int index) {
  double value = -1.0;
  int error = 0;
  line_thickness(nullptr, &index, &value, &error);
  EXPECT_EQ(error, 0);
  return value;
}

TEST(LoadedModelStateTest, LineThicknessesAreThoseOfTheModelLoadedLast) {
  catia_test::TempDir dir;
  const std::string path =
      dir.Write("two.model", catia_testing::WriteContainer({ModelWithThicknesses("ONE", 0.25f),
                                                             ModelWithThicknesses("TWO", 0.5f)}));
  int count = 0, error = 0;
  gimnum_scan(path.c_str(), &count, &error);
  ASSERT_EQ(count, 2);
  // One scan, then each model in turn, as the reader's exports allow.
  for (const int model : {1, 2, 1}) {
    SCOPED_TRACE(model);
    ASSERT_EQ(gimrea_load(&model, path.c_str(), 0, 0, 0, &error), 0);
    ASSERT_EQ(error, 0);
    EXPECT_DOUBLE_EQ(Thickness(3), model == 1 ? 0.75 : 1.5);
  }
  free_model();
  st_free_all();
}

}  // namespace
}  // namespace ov::catia
