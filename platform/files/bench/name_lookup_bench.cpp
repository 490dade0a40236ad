// N new documents saved into one folder, as the host stand-in saves an
// import's parts: each new name is looked up by its Windows path (a name that
// does not exist as written is matched without regard to case against the
// folder's entries), then the file is made and the lookup told of it. The
// time per document should not grow with the documents already there.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

fs::path NewFolder() {
  std::string path = (fs::temp_directory_path() / "name_lookup_bench_XXXXXX").string();
  if (!mkdtemp(path.data())) std::abort();
  return path;
}

void SaveDocuments(const fs::path& folder, int count) {
  for (int i = 0; i < count; ++i) {
    const auto host = ov::HostPath(folder.string() + "\\Part_" + std::to_string(i) + ".SLDPRT");
    if (!host) std::abort();
    std::ofstream(*host) << i;
    ov::NoteEntryCreated(*host);
  }
}

void BM_SaveNewDocuments(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path folder = NewFolder();
    state.ResumeTiming();
    SaveDocuments(folder, count);
    state.PauseTiming();
    fs::remove_all(folder);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SaveNewDocuments)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
