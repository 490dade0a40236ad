// Whole imports of CATIA files that grow with their entity count: through the
// add-in in the host stand-in (in-process, the add-in loaded from the
// registry as the host loads it) and through the CATIA file server's
// IPersistFile::Load. Each file is imported once per iteration; the counter
// `per_entity` is the time of one entity (solid, point or line, patch).
//
// The servers come from the add-in tests' registry of the same build; every
// prompt takes its default answer (logged on the standard error); reports and
// saved documents go to a private folder.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include <unistd.h>

#include "addin/ole_dm_server.h"
#include "bench_models.h"
#include "catia/conversion_steps.h"
#include "host/cad_host.h"
#include "platform/com.h"
#include "platform/guid.h"
#include "testing/temp_registry.h"

namespace ov::import_bench {
namespace {

// The process's setting for every benchmark: registry, folder, prompts.
class Session {
 public:
  Session() {
    setenv("OV_UI", "unattended", 1);
    std::filesystem::copy_file(OV_ADDIN_REGISTRY, registry_.path(), std::filesystem::copy_options::overwrite_existing);
    folder_ = std::filesystem::path(registry_.folder()) / "import";
    std::filesystem::create_directories(folder_);
    std::filesystem::current_path(folder_);
    // The conversion looks for config.qfg beside the module: none here.
    catia::set_module_path((folder_ / "Brenvik.so").string());
    CoInitialize(nullptr);
  }
  ~Session() { CoUninitialize(); }

  // The file of a model, written once.
  std::string File(const std::string& name, Bytes (*make)(int, int), int a, int b) {
    const std::string key = name + "_" + std::to_string(a) + "_" + std::to_string(b);
    auto found = files_.find(key);
    if (found != files_.end()) return found->second;
    const std::string path = (folder_ / (key + ".model")).string();
    const Bytes bytes = make(a, b);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
    return files_[key] = path;
  }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  testing::TempRegistry registry_;
  std::filesystem::path folder_;
  std::map<std::string, std::string> files_;
};

Session* current = nullptr;

Session& session() { return *current; }

Bytes Boxes(int n, int) { return BoxesModel(n); }
Bytes Wires(int n, int) { return PointsAndLinesModel(n); }
Bytes Patches(int nu, int nv) { return PatchSurfaceModel(nu, nv); }

void PerEntity(benchmark::State& state, double entities) {
  state.counters["entities"] = entities;
  state.counters["per_entity"] =
      benchmark::Counter(entities, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One import through the add-in; the parts the host was given. With
// `write_files` the host writes each saved document as its text (which knits
// every body to tell whether it is closed), else it keeps them in memory.
int ImportThroughAddIn(benchmark::State& state, const std::string& file, bool write_files = true) {
  state.PauseTiming();
  auto host = std::make_unique<host::CadHost>(
      host::HostOptions{.saveFolder = session().folder().string(), .writeFiles = write_files});
  const host::RunResult loaded = host->LoadAddIn("Brenvik");
  state.ResumeTiming();
  if (!loaded.ok) {
    state.SkipWithError(("add-in not loaded: " + loaded.message).c_str());
    return -1;
  }
  const host::RunResult opened = host->OpenFile(file);
  state.PauseTiming();
  const int parts = opened.ok ? host->session().partCount : -1;
  host.reset();
  state.ResumeTiming();
  return parts;
}

// One import through the file server; the solids it holds.
int ImportThroughServer(const std::string& file) {
  const auto server = ComObject<CATIAOleDM>::Create();
  if (server->Load(Utf8ToUtf16(file).c_str(), 0) != S_OK) return -1;
  LONG count = -1;
  server->Parts().get_Count(&count);
  return static_cast<int>(count);
}

// Imports the file once per iteration; each import must make `expected`
// parts (add-in) or solids (server).
template <class Import>
void Run(benchmark::State& state, const std::string& file, double entities, int expected, Import import) {
  for (auto _ : state) {
    const int made = import(file);
    if (made != expected) {
      state.SkipWithError(("made " + std::to_string(made) + ", expected " + std::to_string(expected)).c_str());
      break;
    }
  }
  PerEntity(state, entities);
}

// Boxes: one part (one solid) per box. Wires: converted and let go, nothing
// reaches a part. Patches: one free surface, one extra part.
void BM_AddInBoxes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, session().File("boxes", Boxes, n, 0), n, n,
      [&state](const std::string& f) { return ImportThroughAddIn(state, f); });
}
void BM_AddInBoxesKeptInMemory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, session().File("boxes", Boxes, n, 0), n, n,
      [&state](const std::string& f) { return ImportThroughAddIn(state, f, false); });
}
void BM_ServerBoxes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, session().File("boxes", Boxes, n, 0), n, n, ImportThroughServer);
}
void BM_AddInPointsAndLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, session().File("wires", Wires, n, 0), n, 0,
      [&state](const std::string& f) { return ImportThroughAddIn(state, f); });
}
void BM_ServerPointsAndLines(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Run(state, session().File("wires", Wires, n, 0), n, 0, ImportThroughServer);
}
void BM_AddInPatchSurface(benchmark::State& state) {
  const int nu = static_cast<int>(state.range(0)), nv = static_cast<int>(state.range(1));
  Run(state, session().File("patches", Patches, nu, nv), nu * nv, 1,
      [&state](const std::string& f) { return ImportThroughAddIn(state, f); });
}
void BM_ServerPatchSurface(benchmark::State& state) {
  const int nu = static_cast<int>(state.range(0)), nv = static_cast<int>(state.range(1));
  Run(state, session().File("patches", Patches, nu, nv), nu * nv, 1, ImportThroughServer);
}

BENCHMARK(BM_AddInBoxes)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddInBoxesKeptInMemory)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerBoxes)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddInPointsAndLines)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerPointsAndLines)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AddInPatchSurface)->Args({1, 1})->Args({5, 2})->Args({10, 10})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerPatchSurface)->Args({1, 1})->Args({5, 2})->Args({10, 10})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace ov::import_bench

// The figures go to the standard output as it was at the start; the import's
// own lines on the standard output (model names and texts) go nowhere.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::cout.flush();
  std::ofstream figures("/dev/fd/" + std::to_string(dup(1)));
  std::freopen("/dev/null", "w", stdout);
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
  reporter.SetOutputStream(&figures);
  reporter.SetErrorStream(&std::cerr);
  {
    ov::import_bench::Session session;
    ov::import_bench::current = &session;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    ov::import_bench::current = nullptr;
  }
  figures.flush();
  benchmark::Shutdown();
  return 0;
}
