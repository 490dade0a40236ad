// The setup-script reader: the input is a script. Every line is cut into its
// keyword and values the way the interpreter reads it, which must consume
// the line without looping and keep the reader's limits; then the whole
// script is run dry over an empty scratch drive (libraries it would load left
// out), with no one to answer its questions.
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shell.h"
#include "script_tokens.h"
#include "setup_session.h"

namespace {

struct Exited {
  int code;
};

// Records what a real run would hand the engine; a dry run never calls it.
class NoEngine : public ov::setup::FileQueueEngine {
 public:
  void ProcessFileQueues(const ov::setup::FileLists&, bool, const ov::setup::StepAdvance&) override {
    ov::fuzz::Finding("a dry run reached the copy engine");
  }
};

void ReadLine(const std::string& text) {
  std::string rest = text;
  const std::string keyword = ov::setup::SplitKeyword(rest, " ");
  if (keyword.find(' ') != std::string::npos) ov::fuzz::Finding("a keyword holds a space");
  if (keyword.size() + rest.size() > text.size()) ov::fuzz::Finding("splitting a keyword grew the line");
  // Each value takes at least one character until the line is empty.
  for (std::size_t values = 0; !rest.empty(); ++values) {
    if (values > text.size()) ov::fuzz::Finding("reading values does not end");
    const std::size_t before = rest.size();
    const std::string value = ov::setup::ParseScriptValue(rest);
    if (rest.size() >= before) ov::fuzz::Finding("a value consumed nothing");
    ov::setup::ParseScriptNumber(value);
    ov::setup::ParseScriptDouble(value);
    ov::setup::ParseScriptFileTime(value);
  }
}

void Once() {
  static bool done = false;
  if (done) return;
  done = true;
  // Questions answered by their defaults, messages to standard error.
  ov::SetEnv("OV_UI", "unattended");
  ov::SetEnv("OV_SHELL_LOG", ov::fuzz::ScratchFolder() + "/opened.txt");
  ov::SetDriveRoot(ov::fuzz::ScratchFolder() + "/drives");
  std::filesystem::create_directories(ov::fuzz::ScratchFolder() + "/drives/c/Inst");
  ov::SetExitHandler([](int code) { throw Exited{code}; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Once();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string script;
  for (const auto& line : ov::setup::SplitScriptLines(text)) {
    if (line.size() > ov::setup::kMaxScriptLine) ov::fuzz::Finding("a line longer than the reader's limit");
    ReadLine(line);
    // A fuzzed library name would load whatever the system holds.
    if (line.rfind("loadlib", 0) != 0) script += line + "\n";
  }
  const std::string path = ov::fuzz::WriteScratchFile("drives/c/Inst", "setup.iov", script);
  ov::fuzz::InFolder folder(ov::fuzz::ScratchFolder() + "/drives/c/Inst");
  NoEngine engine;
  ov::setup::SetupOptions options;
  options.scriptPath = path;
  ov::setup::SetupSession session(options, engine);
  try {
    session.RunSetupScript(false);
  } catch (const Exited&) {
    // A refused check ends the installation: an answer, not a finding.
  }
  return 0;
}
