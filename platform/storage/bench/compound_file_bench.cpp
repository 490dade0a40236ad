// Compound files written and read whole: one stream of 10 MiB, and 1,000
// streams of 2,000 bytes (small streams, which go to the mini stream). Each
// write makes a new file through the path and commits it; each read opens the
// file by its path and reads every stream to the end. libgsf's OLE2 writer and
// reader over stdio files are timed on the same inputs when it is found.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com_ptr.h"
#include "platform/storage.h"

#ifdef OV_BENCH_WITH_GSF
#include <fcntl.h>
#include <unistd.h>

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#endif

namespace {

using ov::ComPtr;

// 10 shifted left by 20 bits is 10 MiB.
constexpr std::size_t kLargeStream = 10u << 20;
constexpr int kSmallStreams = 1000;
constexpr std::size_t kSmallStream = 2000;

// The streams of one input: (name, size).
struct Shape {
  // The number of streams, named S0 upward.
  int count;
  // The number of bytes written to each stream.
  std::size_t size;
};
// Indexed by the benchmark argument: 0 is one large stream, 1 is the many small ones.
const Shape kShapes[] = {{1, kLargeStream}, {kSmallStreams, kSmallStream}};

// Makes one unique temporary folder on first use and returns the same folder afterwards; failing
// to make it aborts. main removes it after all runs.
std::string Folder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "compound_file_bench_XXXXXX").string();
    if (!mkdtemp(path.data())) std::abort();
    return path;
  }();
  return folder;
}

// The name "ours" with shape 1 gives <folder>/ours1.cfb. A read benchmark reuses the path of the
// write with the same name and shape.
std::string FilePath(const char* who, int shape) { return Folder() + "/" + who + std::to_string(shape) + ".cfb"; }

std::string StreamName(int i) { return "S" + std::to_string(i); }

// Every size shares one 10 MiB pattern built once. Callers use only the first size bytes, so size
// itself is not needed.
const std::vector<BYTE>& Payload(std::size_t size) {
  static std::vector<BYTE> bytes = [] {
    std::vector<BYTE> b(kLargeStream);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<BYTE>(i * 7 + (i >> 9));
    return b;
  }();
  (void)size;
  return bytes;
}

// File work waits on the disk, so rates are of the wall-clock time.
void SetCounters(benchmark::State& state, const Shape& shape) {
  // Counts count times size bytes per iteration; shape 1 gives 1000 × 2000 = 2,000,000.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * shape.count * shape.size));
}

// ---- This system ---------------------------------------------------------------

// Direct, as the peer writes; transacted, as the part server saves documents.
void OurWrite(const std::string& path, const Shape& shape, DWORD transacted = 0) {
  // Widens the path byte by byte into UTF-16 units.
  const std::u16string name(path.begin(), path.end());
  ComPtr<IStorage> root;
  // STGM_CREATE replaces the file left by the previous iteration. Without STGM_TRANSACTED, the
  // exclusive share is what lets this direct, writable root pass CheckRootMode.
  if (StgCreateDocfile(name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | transacted, 0,
                       root.Put()) != S_OK)
    std::abort();
  for (int i = 0; i < shape.count; ++i) {
    const std::string text = StreamName(i);
    const std::u16string streamName(text.begin(), text.end());
    ComPtr<IStream> stream;
    if (root->CreateStream(streamName.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                           stream.Put()) != S_OK)
      std::abort();
    ULONG written = 0;
    if (stream->Write(Payload(shape.size).data(), static_cast<ULONG>(shape.size), &written) != S_OK) std::abort();
  }
  // The commit is part of the timed work, so its sync counts toward the rate.
  if (root->Commit(STGC_DEFAULT) != S_OK) std::abort();
}

std::size_t OurRead(const std::string& path, const Shape& shape, std::vector<BYTE>& buffer) {
  const std::u16string name(path.begin(), path.end());
  ComPtr<IStorage> root;
  if (StgOpenStorage(name.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.Put()) != S_OK)
    std::abort();
  std::size_t total = 0;
  for (int i = 0; i < shape.count; ++i) {
    const std::string text = StreamName(i);
    const std::u16string streamName(text.begin(), text.end());
    ComPtr<IStream> stream;
    if (root->OpenStream(streamName.c_str(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Put()) != S_OK)
      std::abort();
    ULONG read = 0;
    // One Read call per stream, into a buffer of the large size that holds any stream whole. The
    // caller compares the summed counts with the expected total.
    if (FAILED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &read))) std::abort();
    total += read;
  }
  return total;
}

void BM_Write(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string path = FilePath("ours", static_cast<int>(state.range(0)));
  for (auto _ : state) OurWrite(path, shape);
  SetCounters(state, shape);
}
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteTransacted(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string path = FilePath("ours-transacted", static_cast<int>(state.range(0)));
  for (auto _ : state) OurWrite(path, shape, STGM_TRANSACTED);
  SetCounters(state, shape);
}
BENCHMARK(BM_WriteTransacted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Read(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string path = FilePath("ours", static_cast<int>(state.range(0)));
  // The file is written once, before the timed loop, so only reading is measured.
  OurWrite(path, shape);
  std::vector<BYTE> buffer(kLargeStream);
  for (auto _ : state)
    if (OurRead(path, shape, buffer) != shape.count * shape.size) state.SkipWithError("short read");
  SetCounters(state, shape);
}
BENCHMARK(BM_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- libgsf --------------------------------------------------------------------------

#ifdef OV_BENCH_WITH_GSF

// libgsf leaves the file to the page cache; our commit syncs it. The synced
// variant makes the two do the same work.
void GsfWrite(const std::string& path, const Shape& shape, bool synced = false) {
  GsfOutput* file = gsf_output_stdio_new(path.c_str(), nullptr);
  if (!file) std::abort();
  GsfOutfile* ole = gsf_outfile_msole_new(file);
  // The file reference is released right after the OLE writer is built; from here on only the
  // writer is used and closed.
  g_object_unref(file);
  for (int i = 0; i < shape.count; ++i) {
    // FALSE makes each child a stream rather than a storage.
    GsfOutput* stream = gsf_outfile_new_child(ole, StreamName(i).c_str(), FALSE);
    if (!gsf_output_write(stream, shape.size, Payload(shape.size).data())) std::abort();
    gsf_output_close(stream);
    g_object_unref(stream);
  }
  if (!gsf_output_close(GSF_OUTPUT(ole))) std::abort();
  g_object_unref(ole);
  // The synced variant reopens the finished file and fsyncs it, so its timing includes getting the
  // data to disk, as our commit does.
  if (!synced) return;
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0 || fsync(fd) != 0) std::abort();
  close(fd);
}

std::size_t GsfRead(const std::string& path, const Shape& shape, std::vector<BYTE>& buffer) {
  GsfInput* file = gsf_input_stdio_new(path.c_str(), nullptr);
  if (!file) std::abort();
  GsfInfile* ole = gsf_infile_msole_new(file, nullptr);
  g_object_unref(file);
  if (!ole) std::abort();
  std::size_t total = 0;
  for (int i = 0; i < shape.count; ++i) {
    GsfInput* stream = gsf_infile_child_by_name(ole, StreamName(i).c_str());
    if (!stream) std::abort();
    // Each stream is read whole at its own size, and its bytes are counted only when the read
    // succeeds.
    const auto size = static_cast<std::size_t>(gsf_input_size(stream));
    if (gsf_input_read(stream, size, buffer.data())) total += size;
    g_object_unref(stream);
  }
  g_object_unref(ole);
  return total;
}

void BM_WriteGsfPeer(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string path = FilePath("gsf", static_cast<int>(state.range(0)));
  for (auto _ : state) GsfWrite(path, shape);
  SetCounters(state, shape);
}
BENCHMARK(BM_WriteGsfPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteGsfPeerSynced(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string path = FilePath("gsf-synced", static_cast<int>(state.range(0)));
  for (auto _ : state) GsfWrite(path, shape, true);
  SetCounters(state, shape);
}
BENCHMARK(BM_WriteGsfPeerSynced)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadGsfPeer(benchmark::State& state) {
  const Shape& shape = kShapes[state.range(0)];
  const std::string path = FilePath("gsf", static_cast<int>(state.range(0)));
  GsfWrite(path, shape);
  std::vector<BYTE> buffer(kLargeStream);
  for (auto _ : state)
    if (GsfRead(path, shape, buffer) != shape.count * shape.size) state.SkipWithError("short read");
  SetCounters(state, shape);
}
BENCHMARK(BM_ReadGsfPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef OV_BENCH_WITH_GSF
  // libgsf is initialised before any benchmark uses it.
  gsf_init();
#endif
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The shared temporary folder is removed only after every benchmark has run.
  std::filesystem::remove_all(Folder());
  return 0;
}
