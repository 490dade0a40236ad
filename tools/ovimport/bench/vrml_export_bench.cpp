// The drawing of an assembly document of N solids, two ways, in this
// process, over the part server a client finds in the registry:
//
// - whole: the assembly's own ExportVRML, in one call, the whole text handed
//   out as one BSTR and written to a file in UTF-8 (what any client of the
//   part server can ask);
// - by instance: ovimport's drawing (DrawDocument), the assembly's header,
//   each instance's ExportVRML text written as it comes, its closing.
//
// The document is the .ovp that ovimport makes of a row of N boxes or
// cylinders (catia_testing::MakeSolidRowModel), loaded afresh before every
// drawing, so that neither way finds what the other one kept. The kinds
// shared-boxes and shared-cylinders are an assembly of N instances of one
// part (the part document ovimport makes of one solid), 100 mm apart: what an
// assembly of repeated parts asks of the export. The two take
// turns, the first of a repetition alternating. The two files must be the
// same to the byte; the whole text stays in the folder for a comparison
// with another build's.
//
//   vrml_export_bench [--sizes 1000,3000,10000] [--kinds boxes,cylinders,shared-boxes,shared-cylinders]
//                     [--repetitions 3] [--folder DIR]
//                     [--ovimport PROGRAM --registry FILE]   (another build's ovimport and servers)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "document_drawing.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/owned_values.h"
#include "platform/process.h"

namespace ov::ovimport_bench {
namespace {

namespace fs = std::filesystem;

struct Options {
  std::vector<int> sizes{1000, 3000, 10000};
  std::vector<std::string> kinds{"boxes", "cylinders"};
  int repetitions = 3;
  fs::path folder = fs::temp_directory_path() / "vrml_export_bench";
  std::string ovimport = OV_BENCH_OVIMPORT;
  std::string registry = OV_BENCH_REGISTRY;
};

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) items.push_back(item);
  return items;
}

Options Parse(int argc, char** argv) {
  Options options;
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
    } else {
      throw std::invalid_argument("unknown option " + name);
    }
  }
  return options;
}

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

// The ratio of the medians, [min-max] of the single repetitions' ratios.
std::string Ratio(const std::vector<double>& ours, const std::vector<double>& other) {
  std::vector<double> runs;
  for (std::size_t i = 0; i < ours.size(); ++i) runs.push_back(ours[i] / other[i]);
  const auto [low, high] = std::minmax_element(runs.begin(), runs.end());
  char text[64];
  std::snprintf(text, sizeof text, "%.2fx [%.2f-%.2f]", Median(ours) / Median(other), *low, *high);
  return text;
}

double Now(clockid_t clock) {
  timespec at{};
  clock_gettime(clock, &at);
  return static_cast<double>(at.tv_sec) + static_cast<double>(at.tv_nsec) * 1e-9;
}

// The process's resident peak, in MB, since it was last reset.
double PeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

// The peak from here on starts at what is resident now.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void Check(HRESULT hr, const std::string& what) {
  if (FAILED(hr)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    throw std::runtime_error(what + " failed (" + code + ")");
  }
}

struct Figures {
  std::vector<double> seconds, cpuSeconds, megabytes, faults;
};

// The process's minor and major page faults so far.
double PageFaults() {
  rusage used{};
  getrusage(RUSAGE_SELF, &used);
  return static_cast<double>(used.ru_minflt + used.ru_majflt);
}

class Bench {
 public:
  explicit Bench(const Options& options) : options_(options) {
    fs::create_directories(options_.folder);
    const fs::path registry = options_.folder / "servers.reg";
    fs::copy_file(options_.registry, registry, fs::copy_options::overwrite_existing);
    environment_ = {"OV_REGISTRY=" + registry.string(), "OV_UI=unattended", "HOME=" + options_.folder.string(),
                    "PATH=/usr/bin:/bin"};
    if (HasEnv("LD_LIBRARY_PATH")) environment_.push_back("LD_LIBRARY_PATH=" + GetEnv("LD_LIBRARY_PATH"));
    SetEnv("OV_REGISTRY", registry.string());
    SetEnv("OV_UI", "unattended");
  }

  void Run() {
    std::printf("%-16s %6s | %-26s %-26s %-20s | %-26s %-26s %-20s | %-20s %-20s | %-20s %-20s | %s\n", "solids",
                "N", "whole cpu s", "by instance cpu s", "cpu ratio", "whole s", "by instance s", "wall ratio",
                "whole MB", "by instance MB", "whole k faults", "by instance k faults", "text MB");
    for (const std::string& kind : options_.kinds) {
      std::vector<std::pair<int, double>> whole, pieces;
      for (const int n : options_.sizes) {
        const auto [w, p] = Row(kind, n);
        whole.emplace_back(n, w);
        pieces.emplace_back(n, p);
      }
      Growth(kind, "whole", whole);
      Growth(kind, "by instance", pieces);
    }
  }

 private:
  // The document ovimport makes of the row, made once for the folder.
  fs::path Document(const std::string& kind, int n) {
    if (kind.rfind("shared-", 0) == 0) return Document(kind.substr(7), 1);
    const bool boxes = kind == "boxes";
    if (!boxes && kind != "cylinders") throw std::invalid_argument("unknown kind " + kind);
    const std::string stem = kind + "_" + std::to_string(n);
    const fs::path out = options_.folder / ("out_" + stem), document = out / (stem + ".ovp");
    if (fs::exists(document)) return document;
    const fs::path model = options_.folder / (stem + ".model");
    const std::vector<std::uint8_t> bytes = catia_testing::MakeSolidRowModel(boxes ? n : 0, boxes ? 0 : n).file;
    std::ofstream(model, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::create_directories(out);
    const std::string log = (options_.folder / (stem + ".ovimport.log")).string();
    std::vector<std::string> env = environment_;
    env.push_back("OV_BENCH_OUTPUT=" + log);
    const int code = RunProcessWithEnvironment(
        "/bin/sh", {"-c", "exec \"$0\" \"$@\" >\"$OV_BENCH_OUTPUT\" 2>&1", options_.ovimport, model.string(), "--out",
                    out.string()},
        env);
    if (code != 0 || !fs::exists(document))
      throw std::runtime_error("ovimport made no document of " + model.string() + ", see " + log);
    return document;
  }

  // The assembly document; with `shared`, an assembly of that many
  // instances of the part document.
  static ComPtr<IOVParts> Load(const fs::path& document, int shared) {
    ComPtr<IOVParts> loaded;
    const bool part = shared > 0;
    Check(CoCreateInstance(part ? CLSID_OVPart : CLSID_OVAssembly, nullptr, CLSCTX_INPROC_SERVER,
                           part ? IID_IOVPart : IID_IOVAssembly, loaded.PutVoid()),
          "making a document");
    Check(loaded->LoadFrom(BstrText(document.string()).get()), "loading " + document.string());
    if (!part) return loaded;
    ComPtr<IOVAssembly> assembly;
    ComPtr<IOVAssemblyInstances> instances;
    Check(CoCreateInstance(CLSID_OVAssembly, nullptr, CLSCTX_INPROC_SERVER, IID_IOVAssembly, assembly.PutVoid()),
          "making an assembly");
    Check(assembly->get_Instances(instances.Put()), "get_Instances");
    for (int k = 0; k < shared; ++k) {
      ComPtr<IOVPlacement> placement;
      Check(CoCreateInstance(CLSID_OVPlacement, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPlacement, placement.PutVoid()),
            "making a placement");
      Check(placement->set_Translation(100.0 * k, 0.0, 0.0), "set_Translation");
      ComPtr<IOVInstance> instance;
      Check(instances->Add(BstrText("Instance_" + std::to_string(k + 1)).get(), loaded.get(), placement.get(),
                           instance.Put()),
            "adding an instance");
    }
    ComPtr<IOVParts> whole;
    Check(assembly->QueryInterface(IID_IOVParts, whole.PutVoid()), "asking for IOVParts");
    return whole;
  }

  // One drawing of a freshly loaded document into `file`, timed.
  static void Draw(const fs::path& document, int shared, bool whole, const fs::path& file, Figures& figures) {
    ComPtr<IOVParts> assembly = Load(document, shared);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot write " + file.string());
    ResetPeak();
    const double faults = PageFaults(), wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
    const auto write = [&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); };
    if (whole) {
      ComPtr<IOVVrml> vrml;
      Check(assembly->QueryInterface(IID_IOVVrml, vrml.PutVoid()), "asking for IOVVrml");
      std::string text;
      {
        BstrText exported;
        Check(vrml->ExportVRML(2.0f, exported.Put()), "ExportVRML");
        text = BstrUtf8(exported.get());
      }
      write(text);
    } else {
      Check(ovimport::DrawDocument(*assembly.get(), write), "DrawDocument");
    }
    const bool written = std::fclose(out) == 0;
    figures.cpuSeconds.push_back(Now(CLOCK_PROCESS_CPUTIME_ID) - cpu);
    figures.seconds.push_back(Now(CLOCK_MONOTONIC) - wall);
    figures.megabytes.push_back(PeakMegabytes());
    figures.faults.push_back((PageFaults() - faults) / 1000.0);
    if (!written) throw std::runtime_error("cannot write " + file.string());
  }

  static bool SameBytes(const fs::path& a, const fs::path& b) {
    if (fs::file_size(a) != fs::file_size(b)) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    std::vector<char> p(1 << 20), q(1 << 20);
    while (x && y) {
      x.read(p.data(), static_cast<std::streamsize>(p.size()));
      y.read(q.data(), static_cast<std::streamsize>(q.size()));
      if (x.gcount() != y.gcount() || !std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
    }
    return true;
  }

  // The median processor seconds of each way.
  std::pair<double, double> Row(const std::string& kind, int n) {
    const fs::path document = Document(kind, n);
    const int shared = kind.rfind("shared-", 0) == 0 ? n : 0;
    const std::string stem = kind + "_" + std::to_string(n);
    const fs::path wholeFile = options_.folder / (stem + ".whole.wrl");
    const fs::path piecesFile = options_.folder / (stem + ".instances.wrl");
    Figures whole, pieces;
    for (int r = 0; r < options_.repetitions; ++r) {
      const bool wholeFirst = r % 2 == 0;
      Draw(document, shared, wholeFirst, wholeFirst ? wholeFile : piecesFile, wholeFirst ? whole : pieces);
      Draw(document, shared, !wholeFirst, wholeFirst ? piecesFile : wholeFile, wholeFirst ? pieces : whole);
      if (!SameBytes(wholeFile, piecesFile))
        throw std::runtime_error(stem + ": the whole text and the instances' texts differ");
    }
    fs::remove(piecesFile);
    std::printf("%-16s %6d | %-26s %-26s %-20s | %-26s %-26s %-20s | %-20s %-20s | %-20s %-20s | %.1f\n",
                kind.c_str(), n,
                Spread(whole.cpuSeconds, "%.3f [%.3f-%.3f]").c_str(),
                Spread(pieces.cpuSeconds, "%.3f [%.3f-%.3f]").c_str(), Ratio(whole.cpuSeconds, pieces.cpuSeconds).c_str(),
                Spread(whole.seconds, "%.3f [%.3f-%.3f]").c_str(), Spread(pieces.seconds, "%.3f [%.3f-%.3f]").c_str(),
                Ratio(whole.seconds, pieces.seconds).c_str(), Spread(whole.megabytes, "%.1f [%.1f-%.1f]").c_str(),
                Spread(pieces.megabytes, "%.1f [%.1f-%.1f]").c_str(), Spread(whole.faults, "%.0f [%.0f-%.0f]").c_str(),
                Spread(pieces.faults, "%.0f [%.0f-%.0f]").c_str(), static_cast<double>(fs::file_size(wholeFile)) / 1e6);
    std::fflush(stdout);
    return {Median(whole.cpuSeconds), Median(pieces.cpuSeconds)};
  }

  // The exponent k of time ~ n^k between neighbouring sizes and from the
  // first to the last.
  static void Growth(const std::string& kind, const char* way, const std::vector<std::pair<int, double>>& times) {
    if (times.size() < 2) return;
    const auto exponent = [](const std::pair<int, double>& a, const std::pair<int, double>& b) {
      return std::log(b.second / a.second) / std::log(static_cast<double>(b.first) / a.first);
    };
    std::printf("%s, %s: processor time grows as n^k, k =", kind.c_str(), way);
    for (std::size_t i = 1; i < times.size(); ++i)
      std::printf(" %.2f (%d-%d)", exponent(times[i - 1], times[i]), times[i - 1].first, times[i].first);
    std::printf("; %.2f (%d-%d)\n", exponent(times.front(), times.back()), times.front().first, times.back().first);
    std::fflush(stdout);
  }

  const Options& options_;
  std::vector<std::string> environment_;
};

}  // namespace
}  // namespace ov::ovimport_bench

int main(int argc, char** argv) {
  using namespace ov::ovimport_bench;
  try {
    const Options options = Parse(argc, argv);
    Bench bench(options);
    CoInitialize(nullptr);
    bench.Run();
    CoUninitialize();
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "vrml_export_bench: %s\n", error.what());
    return 1;
  }
}
