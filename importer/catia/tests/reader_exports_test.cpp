#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "catia_test_support.h"
#include "catia_testing/entity_builders.h"
#include "platform/library.h"
#include "testing/temp_registry.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

using GimnumFn = int (*)(const char*, int*, int*);
using GimnamFn = int (*)(const int*, int, char*, int*);
using GimreaFn = int (*)(const int*, const char*, int, int, int, int*);
using GirfilFn = void (*)(const int*, const int*, int[256], int*, char*, int*);
using GisfilFn = void (*)(const int*, const int*, int*, int*, int*);
using FreeFn = void (*)();

template <class Fn>
Fn Export(HMODULE module, const char* name) {
  return reinterpret_cast<Fn>(GetProcAddress(module, name));
}

TEST(ReaderExports, ScanLoadAndInterrogateThroughTheModule) {
  const HMODULE module = LoadLibraryA((testing::BinDir() + "/Brenvik.so").c_str());
  ASSERT_NE(module, nullptr) << LastLibraryError();
  for (const char* name : {"_gimnum", "_wgimnum", "_gimnam", "_gimrea", "_wgimrea", "_girfil", "_gisfil",
                           "_free_catia_model"})
    EXPECT_NE(GetProcAddress(module, name), nullptr) << name;
  EXPECT_EQ(GetProcAddress(module, "gimnum_scan"), nullptr);

  ModelWriter w;
  const Handle curve = AddNurbsCurve(w, 4, 2);
  AddIdentifier(w, curve, "CURVE");
  const Handle set = AddSet(w);
  catia_test::TempDir dir;
  const std::string path = dir.Write("export.model", WriteContainer({w.Entry("EXPORTED")}));

  int count = 0, error = 0;
  Export<GimnumFn>(module, "_gimnum")(path.c_str(), &count, &error);
  EXPECT_EQ(count, 1);
  const int model = 1;
  char name[80];
  Export<GimnamFn>(module, "_gimnam")(&model, 0, name, &error);
  EXPECT_STREQ(name, "EXPORTED");
  // A fresh pool: the load scans the file itself.
  Export<FreeFn>(module, "_free_catia_model")();
  Export<GimreaFn>(module, "_gimrea")(&model, path.c_str(), 0, 0, 0, &error);
  EXPECT_EQ(error, 0);
  int bits[256], length = 0;
  char text[256];
  const int number = w.NumberOf(curve);
  Export<GirfilFn>(module, "_girfil")(&model, &number, bits, &length, text, &error);
  EXPECT_EQ(error, 0);
  EXPECT_STREQ(text, "CURVE");
  const int start = 0;
  int next = 0, end = 0;
  Export<GisfilFn>(module, "_gisfil")(&model, &start, &next, &end, &error);
  EXPECT_EQ(next, w.NumberOf(set));
  Export<FreeFn>(module, "_free_catia_model")();
  const std::string missing = dir.Path("missing.model");
  Export<GimreaFn>(module, "_gimrea")(&model, missing.c_str(), 0, 0, 0, &error);
  EXPECT_EQ(error, -1);
  Export<FreeFn>(module, "_free_catia_model")();
  FreeLibrary(module);
}

}  // namespace
}  // namespace ov::catia
