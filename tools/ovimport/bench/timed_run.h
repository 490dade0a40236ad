#pragma once
// One program run measured from outside: its wall time and the peak resident
// memory the kernel saw, through GNU time (the figures of its %e and %M).
#include <string>
#include <vector>

namespace ov::ovimport_bench {

struct RunFigures {
  double seconds = 0.0;
  double peakMegabytes = 0.0;
};

// Runs program with args and the given environment ("NAME=value") under
// /usr/bin/time; its output goes to outputFile. Throws when the program does
// not exit with 0 or gives no figures.
RunFigures TimedRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, const std::string& outputFile);

}  // namespace ov::ovimport_bench
