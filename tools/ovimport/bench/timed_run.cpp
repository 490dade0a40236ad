/*
 * Runs a program under GNU time through a shell that execs it with its output sent to outputFile,
 * so time measures the program itself and not the shell. The four figures are then read back from
 * the .time file beside the output.
 */
#include "timed_run.h"

#include <fstream>
#include <stdexcept>

#include "platform/process.h"

namespace ov::ovimport_bench {

RunFigures TimedRun(const std::string& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& environment, const std::string& outputFile) {
  const std::string figuresFile = outputFile + ".time";
  std::vector<std::string> timed{"-f", "%e %U %S %M", "-o", figuresFile, "--", "/bin/sh", "-c",
                                 "exec \"$0\" \"$@\" >\"$OV_BENCH_OUTPUT\" 2>&1", program};
  timed.insert(timed.end(), args.begin(), args.end());
  std::vector<std::string> env = environment;
  // The shell text names the output file only through this variable, so no path is quoted into it.
  env.push_back("OV_BENCH_OUTPUT=" + outputFile);
  env.push_back("PATH=/usr/bin:/bin");
  const int code = RunProcessWithEnvironment("/usr/bin/time", timed, env);
  if (code != 0) throw std::runtime_error(program + " failed (" + std::to_string(code) + "), see " + outputFile);
  std::ifstream figures(figuresFile);
  RunFigures run;
  double kilobytes = 0.0, user = 0.0, system = 0.0;
  if (!(figures >> run.seconds >> user >> system >> kilobytes)) throw std::runtime_error("no figures in " + figuresFile);
  run.cpuSeconds = user + system;
  // %M is in kilobytes: 2048 gives 2.0 MB.
  run.peakMegabytes = kilobytes / 1024.0;
  return run;
}

}  // namespace ov::ovimport_bench
