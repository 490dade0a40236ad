/*
 * Process-wide set-up built on function-local statics: the first call to Registry makes the
 * temporary registry, which also supplies the scratch folder. UseServers registers the servers in
 * that registry and initialises COM, once. Finding aborts with a message, and InputReader takes
 * bytes from the front of its span.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/com.h"
#include "platform/process.h"
#include "testing/temp_registry.h"

namespace ov::fuzz {

namespace {

// The built servers: OV_BIN_DIR when set (CTest sets it), else the folder this
// target was built into.
std::string ServerFolder() { return GetEnv("OV_BIN_DIR", OV_FUZZ_BIN_DIR); }

// The registry file and the scratch folder live in it; both go at exit.
ov::testing::TempRegistry& Registry() {
  static ov::testing::TempRegistry registry;
  return registry;
}

}  // namespace

void UseServers(std::initializer_list<const char*> servers) {
  // The lambda runs only on the first call, so a later call's list of servers is never registered.
  static const bool ready = [&] {
    // Called first so the private registry exists before regsvr32 writes to it.
    Registry();
    const std::string folder = ServerFolder();
    for (const char* server : servers) {
      // A non-zero exit status from regsvr32 ends the process as a finding.
      if (RunProcess(folder + "/regsvr32", {"/s", folder + "/" + server}) != 0)
        Finding(std::string("cannot register ") + server + " from " + folder);
    }
    if (FAILED(CoInitialize(nullptr))) Finding("CoInitialize failed");
    return true;
  }();
  (void)ready;
}

const std::string& ScratchFolder() { return Registry().folder(); }

std::string WriteScratchFile(const std::string& subfolder, const std::string& name, std::string_view bytes) {
  const std::string folder = ScratchFolder() + "/" + subfolder;
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  // abort makes the fuzzer treat the input as a crash and keep it.
  std::abort();
}

std::uint8_t InputReader::Byte() {
  // At the end the reader answers 0 and stays where it is.
  if (rest_.empty()) return 0;
  const std::uint8_t b = rest_.front();
  rest_ = rest_.subspan(1);
  return b;
}

std::uint16_t InputReader::U16() {
  const std::uint16_t low = Byte();
  // Little-endian: the bytes 0x34 then 0x12 give 0x1234, and with only one byte left the high byte
  // is 0.
  return static_cast<std::uint16_t>(low | (Byte() << 8));
}

}  // namespace ov::fuzz
