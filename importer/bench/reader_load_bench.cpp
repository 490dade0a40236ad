// The CATIA reader's scan and load of one model (gimnum_scan, gimrea_load):
// its data section and directory read from the file and the directory packed
// into entries, over the files of ovimport's bench (a row of boxes or
// cylinders, test-file writer), which lie in the page cache after the first
// iteration. Beside it, the limit: the same file read whole with read() into
// one buffer reused from iteration to iteration. Both count the file's bytes
// (bytes_per_second).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "catia/model_list.h"
#include "catia/model_load.h"
#include "catia_testing/acceptance_models.h"

namespace {

namespace fs = std::filesystem;

// The files, written once into a private folder.
class Files {
 public:
  Files() {
    char pattern[] = "/tmp/reader_load_bench_XXXXXX";
    if (!mkdtemp(pattern)) std::perror("mkdtemp");
    folder_ = pattern;
  }
  ~Files() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  const std::string& Of(int boxes, int cylinders) {
    const std::string key = std::to_string(boxes) + "_" + std::to_string(cylinders);
    auto found = paths_.find(key);
    if (found != paths_.end()) return found->second;
    const std::string path = (folder_ / ("row_" + key + ".model")).string();
    const auto model = ov::catia_testing::MakeSolidRowModel(boxes, cylinders);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(model.file.data()), static_cast<std::streamsize>(model.file.size()));
    return paths_[key] = path;
  }

 private:
  fs::path folder_;
  std::map<std::string, std::string> paths_;
};

Files& files() {
  static Files the;
  return the;
}

void Load(benchmark::State& state) {
  const std::string& path = files().Of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto size = static_cast<std::int64_t>(fs::file_size(path));
  for (auto _ : state) {
    int count = 0, error = 0;
    ov::catia::gimnum_scan(path.c_str(), &count, &error);
    const int model = 1;
    if (error == 0) ov::catia::gimrea_load(&model, nullptr, 0, 0, 0, &error);
    if (error != 0 || !ov::catia::model_loaded()) {
      state.SkipWithError("the model did not load");
      break;
    }
    benchmark::DoNotOptimize(ov::catia::entry_count());
    ov::catia::free_model();
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["MB"] = static_cast<double>(size) / 1e6;
}

// The file's bytes through read() into one buffer of its size, kept.
void PlainRead(benchmark::State& state) {
  const std::string& path = files().Of(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const auto size = static_cast<std::size_t>(fs::file_size(path));
  std::vector<char> buffer(size);
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, buffer.data() + got, size - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(fd);
    benchmark::DoNotOptimize(buffer.data());
    if (got != size) {
      state.SkipWithError("short read");
      break;
    }
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(size));
}

// Boxes and cylinders of ovimport's bench: 1,000 and 10,000 of each.
void Rows(benchmark::internal::Benchmark* b) {
  b->Args({1000, 0})->Args({10000, 0})->Args({0, 1000})->Args({0, 10000});
  b->ArgNames({"boxes", "cylinders"})->Unit(benchmark::kMillisecond);
}

BENCHMARK(Load)->Apply(Rows);
BENCHMARK(PlainRead)->Apply(Rows);

}  // namespace

BENCHMARK_MAIN();
