// ovimport beside Open CASCADE's STEP import of the same solids, measured
// from outside, process by process: wall time and peak resident memory of
// the whole import (ours: the CATIA file through the file server, the
// document saved, loaded and drawn as VRML 2.0; the peer's: the STEP file
// read, transferred, meshed and written as VRML 2.0). The two take turns in
// every repetition, so the machine's drift reaches both alike.
//
//   ovimport_step_bench [--sizes 10,100,1000] [--repetitions 3] [--kinds boxes,cylinders] [--folder DIR]
//                       [--ovimport PROGRAM --registry FILE]   (another build's ovimport and servers)
//   ovimport_step_bench --allocations 1 [--peer 0] [--sizes ...] [--kinds ...]   (allocation calls a solid, below)
//   ovimport_step_bench --step-import FILE.stp OUT.wrl   (the peer's run, one process)
//
// With --allocations, each import runs once with the allocation counter
// preloaded (every malloc, calloc, realloc and aligned allocation of the
// process, operator new included) and the table gives the calls of the
// whole run, per solid, and per solid added from the previous size (what
// one more solid costs, the fixed start-up cost taken out).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <Message.hxx>
#include <Message_Messenger.hxx>

#include "catia_testing/acceptance_models.h"
#include "platform/process.h"
#include "step_peer.h"
#include "timed_run.h"

namespace ov::ovimport_bench {
namespace {

namespace fs = std::filesystem;

// The peer's deflections: chords within 0.1 mm of a cylinder of radius
// 20 mm and 20 degrees between neighbouring normals at most, what our faceter
// makes of the same cylinder (see the README).
constexpr double kDeflection = 0.1;
constexpr double kAngle = 0.35;

struct Options {
  std::vector<int> sizes{10, 100, 1000};
  std::vector<std::string> kinds{"boxes", "cylinders"};
  int repetitions = 3;
  fs::path folder = fs::temp_directory_path() / "ovimport_step_bench";
  std::string ovimport = OV_BENCH_OVIMPORT;
  std::string registry = OV_BENCH_REGISTRY;
  std::string counter = OV_BENCH_ALLOCATION_COUNTER;
  bool allocations = false;
  bool peer = true;  // with --allocations: the peer's counts beside ours
};

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) items.push_back(item);
  return items;
}

constexpr const char* kUsage =
    "ovimport_step_bench [--sizes 10,100,1000] [--repetitions 3] [--kinds boxes,cylinders] [--folder DIR]\n"
    "                    [--ovimport PROGRAM --registry FILE]\n"
    "ovimport_step_bench --allocations 1 [--peer 0] [--sizes ...] [--kinds ...]\n"
    "ovimport_step_bench --step-import FILE.stp OUT.wrl\n";

Options Parse(int argc, char** argv) {
  Options options;
  // Options come in pairs: a lone word (--help among them) would otherwise
  // be dropped and the whole default bench run.
  if (argc % 2 == 0) throw std::invalid_argument(std::string("options come as --name value pairs\n") + kUsage);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--sizes") {
      options.sizes.clear();
      for (const std::string& size : Split(value)) options.sizes.push_back(std::stoi(size));
    } else if (name == "--kinds") {
      options.kinds = Split(value);
    } else if (name == "--repetitions") {
      options.repetitions = std::max(1, std::stoi(value));
    } else if (name == "--folder") {
      options.folder = value;
    } else if (name == "--ovimport") {
      options.ovimport = value;
    } else if (name == "--registry") {
      options.registry = value;
    } else if (name == "--counter") {
      options.counter = value;
    } else if (name == "--peer") {
      options.peer = value != "0";
    } else if (name == "--allocations") {
      options.allocations = value != "0";
    } else {
      throw std::invalid_argument("unknown option " + name + "\n" + kUsage);
    }
  }
  // The timed comparison is beside the peer by design: a --peer 0 there would
  // be ignored and the peer's long run started all the same.
  if (!options.allocations && !options.peer)
    throw std::invalid_argument(std::string("--peer 0 goes with --allocations 1 only\n") + kUsage);
  return options;
}

struct Figures {
  std::vector<double> seconds, cpuSeconds, megabytes;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// "median [min-max]"
std::string Spread(const std::vector<double>& values, const char* format) {
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  char text[96];
  std::snprintf(text, sizeof text, format, Median(values), *low, *high);
  return text;
}

std::string Ratio(const std::vector<double>& ours, const std::vector<double>& peer) {
  std::vector<double> runs;
  for (std::size_t i = 0; i < ours.size(); ++i) runs.push_back(ours[i] / peer[i]);
  const auto [low, high] = std::minmax_element(runs.begin(), runs.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.2fx [%.2f-%.2f]", Median(ours) / Median(peer), *low, *high);
  return text;
}

void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
}

class Comparison {
 public:
  Comparison(const Options& options, const char* self) : options_(options), self_(fs::absolute(self)) {
    fs::create_directories(options_.folder);
    const fs::path registry = options_.folder / "servers.reg";
    fs::copy_file(options_.registry, registry, fs::copy_options::overwrite_existing);
    environment_ = {"OV_REGISTRY=" + registry.string(), "OV_UI=unattended", "HOME=" + options_.folder.string()};
    // Another build's servers are found through its library path.
    if (HasEnv("LD_LIBRARY_PATH")) environment_.push_back("LD_LIBRARY_PATH=" + GetEnv("LD_LIBRARY_PATH"));
  }

  void Run() {
    if (options_.allocations) return CountAllocations();
    std::printf("%-9s %6s | %-24s %-24s %-20s | %-24s %-24s %-20s | %-24s %-24s %-20s | %s\n", "solids", "N",
                "ovimport s", "STEP s", "time ratio", "ovimport cpu s", "STEP cpu s", "cpu ratio", "ovimport MB",
                "STEP MB", "memory ratio", "ours kB/solid");
    for (const std::string& kind : options_.kinds)
      for (const int n : options_.sizes) Row(kind, n);
  }

 private:
  void Row(const std::string& kind, int n) {
    const bool boxes = kind == "boxes";
    if (!boxes && kind != "cylinders") throw std::invalid_argument("unknown kind " + kind);
    const std::string stem = kind + "_" + std::to_string(n);
    const fs::path model = options_.folder / (stem + ".model"), step = options_.folder / (stem + ".stp");
    WriteFile(model, catia_testing::MakeSolidRowModel(boxes ? n : 0, boxes ? 0 : n).file);
    WriteStepRow(step.string(), boxes ? n : 0, boxes ? 0 : n);
    Figures ours, peer;
    for (int r = 0; r < options_.repetitions; ++r) {
      const fs::path out = options_.folder / ("out_" + stem);
      fs::remove_all(out);
      fs::create_directories(out);
      Add(ours, TimedRun(options_.ovimport, {model.string(), "--out", out.string()}, environment_,
                         (options_.folder / (stem + ".ovimport.log")).string()));
      Add(peer, TimedRun(self_.string(), {"--step-import", step.string(), (out / (stem + ".step.wrl")).string()},
                         environment_, (options_.folder / (stem + ".step.log")).string()));
    }
    std::printf("%-9s %6d | %-24s %-24s %-20s | %-24s %-24s %-20s | %-24s %-24s %-20s | %.1f\n", kind.c_str(), n,
                Spread(ours.seconds, "%.3f [%.3f-%.3f]").c_str(), Spread(peer.seconds, "%.3f [%.3f-%.3f]").c_str(),
                Ratio(ours.seconds, peer.seconds).c_str(), Spread(ours.cpuSeconds, "%.3f [%.3f-%.3f]").c_str(),
                Spread(peer.cpuSeconds, "%.3f [%.3f-%.3f]").c_str(), Ratio(ours.cpuSeconds, peer.cpuSeconds).c_str(),
                Spread(ours.megabytes, "%.1f [%.1f-%.1f]").c_str(),
                Spread(peer.megabytes, "%.1f [%.1f-%.1f]").c_str(), Ratio(ours.megabytes, peer.megabytes).c_str(),
                Median(ours.megabytes) * 1024.0 / n);
    std::fflush(stdout);
  }

  // The allocation calls of one run of the program, the counter preloaded.
  double CountedRun(const std::string& program, const std::vector<std::string>& args, const std::string& stem) {
    const fs::path counted = options_.folder / (stem + ".allocations");
    fs::remove(counted);
    std::vector<std::string> environment = environment_;
    environment.push_back("LD_PRELOAD=" + options_.counter);
    environment.push_back("OV_ALLOCATION_COUNT_FILE=" + counted.string());
    // The shell becomes the program (exec): one process counts, and writes.
    const std::string log = (options_.folder / (stem + ".log")).string();
    environment.push_back("OV_BENCH_OUTPUT=" + log);
    environment.push_back("PATH=/usr/bin:/bin");
    std::vector<std::string> shell{"-c", "exec \"$0\" \"$@\" >\"$OV_BENCH_OUTPUT\" 2>&1", program};
    shell.insert(shell.end(), args.begin(), args.end());
    if (const int code = RunProcessWithEnvironment("/bin/sh", shell, environment); code != 0)
      throw std::runtime_error(program + " failed (" + std::to_string(code) + "), see " + log);
    std::ifstream in(counted);
    double calls = 0.0;
    if (!(in >> calls)) throw std::runtime_error("no allocation count in " + counted.string());
    return calls;
  }

  void CountAllocations() {
    std::printf("%-9s %6s | %-14s %-12s %-14s | %-14s %-12s %-14s | %s\n", "solids", "N", "ovimport calls",
                "per solid", "added a solid", "STEP calls", "per solid", "added a solid", "per solid ratio");
    for (const std::string& kind : options_.kinds) {
      const bool boxes = kind == "boxes";
      if (!boxes && kind != "cylinders") throw std::invalid_argument("unknown kind " + kind);
      double lastOurs = 0.0, lastPeer = 0.0;
      int lastN = 0;
      for (const int n : options_.sizes) {
        const std::string stem = kind + "_" + std::to_string(n);
        const fs::path model = options_.folder / (stem + ".model"), step = options_.folder / (stem + ".stp");
        WriteFile(model, catia_testing::MakeSolidRowModel(boxes ? n : 0, boxes ? 0 : n).file);
        const fs::path out = options_.folder / ("out_" + stem);
        fs::remove_all(out);
        fs::create_directories(out);
        const double ours =
            CountedRun(options_.ovimport, {model.string(), "--out", out.string()}, stem + ".ovimport");
        double peer = 0.0;
        if (options_.peer) {
          WriteStepRow(step.string(), boxes ? n : 0, boxes ? 0 : n);
          peer = CountedRun(self_.string(), {"--step-import", step.string(), (out / (stem + ".step.wrl")).string()},
                            stem + ".step");
        }
        char addedOurs[32] = "", addedPeer[32] = "";
        if (lastN > 0 && n > lastN) {
          std::snprintf(addedOurs, sizeof addedOurs, "%.0f", (ours - lastOurs) / (n - lastN));
          std::snprintf(addedPeer, sizeof addedPeer, "%.0f", (peer - lastPeer) / (n - lastN));
        }
        if (options_.peer)
          std::printf("%-9s %6d | %-14.0f %-12.0f %-14s | %-14.0f %-12.0f %-14s | %.2fx\n", kind.c_str(), n, ours,
                      ours / n, addedOurs, peer, peer / n, addedPeer, ours / peer);
        else
          std::printf("%-9s %6d | %-14.0f %-12.0f %-14s |\n", kind.c_str(), n, ours, ours / n, addedOurs);
        std::fflush(stdout);
        lastOurs = ours, lastPeer = peer, lastN = n;
      }
    }
  }

  static void Add(Figures& figures, const RunFigures& run) {
    figures.seconds.push_back(run.seconds);
    figures.cpuSeconds.push_back(run.cpuSeconds);
    figures.megabytes.push_back(run.peakMegabytes);
  }

  const Options& options_;
  fs::path self_;
  std::vector<std::string> environment_;
};

}  // namespace
}  // namespace ov::ovimport_bench

int main(int argc, char** argv) {
  using namespace ov::ovimport_bench;
  try {
    if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--step-import") {
      const long triangles = ImportStep(argv[2], argv[3], kDeflection, kAngle);
      std::printf("%ld triangles\n", triangles);
      return 0;
    }
    // Open CASCADE's transfer statistics stay out of the table.
    Message::DefaultMessenger()->ChangePrinters().Clear();
    const Options options = Parse(argc, argv);
    Comparison(options, argv[0]).Run();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "ovimport_step_bench: %s\n", error.what());
    return 1;
  }
}
