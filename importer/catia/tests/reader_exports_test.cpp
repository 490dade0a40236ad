/*
 * Loads the reader as a shared library and calls its entry points only through addresses looked up
 * by name. Only the underscore-prefixed names are expected to be exported; the internal
 * gimnum_scan is not. _gimnum or _wgimnum counts the models into a list, _gimnam reads a name from
 * that list, _gimrea or _wgimrea loads a model, and _girfil and _gisfil query the loaded model.
 * _free_catia_model clears this state, which is why the tests call it between loads and before
 * unloading the module.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catia_test_support.h"
#include "catia_testing/entity_builders.h"
#include "platform/guid.h"
#include "platform/library.h"
#include "testing/temp_registry.h"

namespace ov::catia {
namespace {

using namespace catia_testing;

using GimnumFn = int (*)(const char*, int*, int*);
using GimnamFn = int (*)(const int*, int, char*, int*);
using GimreaFn = int (*)(const int*, const char*, int, int, int, int*);
using WgimnumFn = int (*)(const WCHAR*, int*, int*);
using WgimreaFn = int (*)(const int*, const WCHAR*, int, int, int, int*);
using GirfilFn = void (*)(const int*, const int*, int[256], int*, char*, int*);
using GisfilFn = void (*)(const int*, const int*, int*, int*, int*);
using FreeFn = void (*)();

// Casts the looked-up address to the given function type. A name the module lacks gives a null
// pointer, which is why the first test checks every name before calling any of them.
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
  // The scan is reachable only through its exported wrapper, not under its internal name.
  EXPECT_EQ(GetProcAddress(module, "gimnum_scan"), nullptr);

  ModelWriter w;
  // A NURBS curve named "CURVE" and a set give _girfil and _gisfil something to find.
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
  // Looks up the name of model 1 from the list the count just built.
  Export<GimnamFn>(module, "_gimnam")(&model, 0, name, &error);
  EXPECT_STREQ(name, "EXPORTED");
  // A fresh pool: the load scans the file itself.
  Export<FreeFn>(module, "_free_catia_model")();
  // The list was just freed, so this load must scan the file on its own before reading model 1.
  Export<GimreaFn>(module, "_gimrea")(&model, path.c_str(), 0, 0, 0, &error);
  EXPECT_EQ(error, 0);
  int bits[256], length = 0;
  char text[256];
  const int number = w.NumberOf(curve);
  // Queries the entity by the number the writer gave the curve; its identifier text comes back in
  // text.
  Export<GirfilFn>(module, "_girfil")(&model, &number, bits, &length, text, &error);
  EXPECT_EQ(error, 0);
  EXPECT_STREQ(text, "CURVE");
  const int start = 0;
  int next = 0, end = 0;
  // A set walk started from 0 gives the number of the only set as the next step.
  Export<GisfilFn>(module, "_gisfil")(&model, &start, &next, &end, &error);
  EXPECT_EQ(next, w.NumberOf(set));
  Export<FreeFn>(module, "_free_catia_model")();
  const std::string missing = dir.Path("missing.model");
  // With no list held, the load scans the path itself, so a missing file sets error to -1.
  Export<GimreaFn>(module, "_gimrea")(&model, missing.c_str(), 0, 0, 0, &error);
  EXPECT_EQ(error, -1);
  Export<FreeFn>(module, "_free_catia_model")();
  // Model state is freed before the module is unloaded.
  FreeLibrary(module);
}

// Loads a fresh module for each test. TearDown frees model state, then unloads. It returns early
// when SetUp's ASSERT failed and left module_ null.
class ReaderExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA((testing::BinDir() + "/Brenvik.so").c_str());
    ASSERT_NE(module_, nullptr) << LastLibraryError();
  }
  void TearDown() override {
    if (!module_) return;
    Export<FreeFn>(module_, "_free_catia_model")();
    FreeLibrary(module_);
  }
  template <class Fn>
  Fn Call(const char* name) const {
    return Export<Fn>(module_, name);
  }
  HMODULE module_ = nullptr;
  catia_test::TempDir dir_;
};

// `_gisfil` from 0 starts at the model root and, on every layout of the 0/35
// record, meets each set once and ends back at the root.
TEST_F(ReaderExportsTest, SetWalkFromTheRootEndsBackAtTheRootOnEveryLayout) {
  // Every layout of the record 0/35 ring must give the same walk: both sets once each, in the
  // order they were added.
  for (const Record35Ring ring35 : kEveryRecord35Ring) {
    SCOPED_TRACE(Record35RingName(ring35));
    ModelWriter w;
    w.SetRecord35Ring(ring35);
    w.AddStructural(0);
    w.Add(1, 0, w.main_ring());
    const Handle first = AddSet(w);
    w.Add(202, 0, w.root());
    const Handle second = AddSet(w);
    const std::string path = dir_.Write("sets.model", WriteContainer({w.Entry("SETS")}));
    const int model = 1;
    int error = 0;
    Call<GimreaFn>("_gimrea")(&model, path.c_str(), 0, 0, 0, &error);
    ASSERT_EQ(error, 0);
    std::vector<int> sets;
    int current = 0, next = 0, end = 0;
    // Eight calls are more than two sets need, so a walk that never ends still stops the loop.
    for (int guard = 0; guard < 8; ++guard) {
      Call<GisfilFn>("_gisfil")(&model, &current, &next, &end, &error);
      // A set end flag means the walk is back at the root; next is then 0 and is not recorded as a
      // set.
      if (error || end) break;
      sets.push_back(next);
      current = next;
    }
    EXPECT_EQ(error, 0);
    EXPECT_EQ(end, 1);
    EXPECT_EQ(next, 0);
    EXPECT_EQ(sets, (std::vector<int>{w.NumberOf(first), w.NumberOf(second)}));
    Call<FreeFn>("_free_catia_model")();
  }
}

// Counts the models of `path` and loads model 1 from `load_path`, through
// the narrow or the wide pair of exports; the load's result.
int CountThenLoad(HMODULE module, bool wide, const std::string& path, const std::string& load_path, int* error) {
  int count = 0;
  const int model = 1;
  if (!wide) {
    // An empty path skips the count, so the load gets no list and has to scan load_path itself.
    if (!path.empty()) Export<GimnumFn>(module, "_gimnum")(path.c_str(), &count, error);
    return Export<GimreaFn>(module, "_gimrea")(&model, load_path.c_str(), 0, 0, 0, error);
  }
  // The wide exports take UTF-16 paths, converted here from the UTF-8 strings.
  const std::u16string wide_path = Utf8ToUtf16(path), wide_load = Utf8ToUtf16(load_path);
  if (!path.empty()) Export<WgimnumFn>(module, "_wgimnum")(wide_path.c_str(), &count, error);
  return Export<WgimreaFn>(module, "_wgimrea")(&model, wide_load.c_str(), 0, 0, 0, error);
}

// A model list held from `_gimnum` (`_wgimnum`) means the caller has scanned:
// the load takes the model from it without scanning again, whatever path it
// is given. Without a list the load scans, and a missing file fails it.
TEST_F(ReaderExportsTest, LoadAfterTheModelCountDoesNotScanAgain) {
  ModelWriter w;
  const Handle curve = AddNurbsCurve(w, 4, 2);
  AddIdentifier(w, curve, "COUNTED");
  const std::string path = dir_.Write("counted.model", WriteContainer({w.Entry("COUNTED")}));
  const std::string missing = dir_.Path("missing.model");
  for (const bool wide : {false, true}) {
    SCOPED_TRACE(wide ? "wide" : "narrow");
    int error = 7;
    // error starts at 7, so a load that never writes it would fail the check. The load is given a
    // missing file yet succeeds, because the count left a list holding the model.
    EXPECT_EQ(CountThenLoad(module_, wide, path, missing, &error), 0);
    EXPECT_EQ(error, 0);
    int bits[256], length = 0;
    char text[256] = {};
    const int model = 1, number = w.NumberOf(curve);
    Call<GirfilFn>("_girfil")(&model, &number, bits, &length, text, &error);
    EXPECT_EQ(error, 0);
    EXPECT_STREQ(text, "COUNTED");
    Call<FreeFn>("_free_catia_model")();
    // Without the count, the load scans the missing file and fails with -1, both as its result and
    // in error.
    EXPECT_EQ(CountThenLoad(module_, wide, "", missing, &error), -1);
    EXPECT_EQ(error, -1);
    Call<FreeFn>("_free_catia_model")();
  }
}

}  // namespace
}  // namespace ov::catia
