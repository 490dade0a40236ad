#pragma once
// One program run measured from outside: its wall time, its processor time
// (user and system) and the peak resident memory the kernel saw, through GNU
// time (the figures of its %e, %U + %S and %M). On a shared machine the
// processor time is the steadier figure: the wall time includes waiting for
// a core.
#include <string>
#include <vector>

namespace ov::ovimport_bench {

struct RunFigures {
  double seconds = 0.0;
  double cpuSeconds = 0.0;
  double peakMegabytes = 0.0;
};

// Runs program with args and the given environment ("NAME=value") under
// /usr/bin/time; its output goes to outputFile. Throws when the program does
// not exit with 0 or gives no figures.
RunFigures TimedRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, const std::string& outputFile);

}  // namespace ov::ovimport_bench
