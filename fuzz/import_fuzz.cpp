// The whole import, as the CAD host's add-in and any COM client run it: the
// input is taken for a CATIA version 4 file and loaded by the CATIA file
// server (IPersistFile::Load), which reads the models the file holds,
// converts them and writes every body through the kernel writer into kernel
// solids. The solids are then boxed, checked, and drawn as wire frame and
// shaded (which facets their faces). Nothing may crash, hang or leak.
//
// The import writes its reports into the current directory, so it runs in a
// folder of its own, which goes after each input; the directory is restored
// before the fuzzer writes anything of its own.
#include <filesystem>
#include <fstream>
#include <string>

#include "addin/ole_dm_server.h"
#include "catia/conversion_steps.h"
#include "evaluate.h"
#include "fuzz_support.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/ui_script.h"

using ov::ComObject;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVPersist.so", "OVGeometry.so", "OVSolid.so", "OVFacet.so"});
  const std::string path =
      ov::fuzz::WriteScratchFile("import", "input.catia", {reinterpret_cast<const char*>(data), size});
  const std::string folder = std::filesystem::path(path).parent_path().string();
  {
    const ov::fuzz::InFolder here(folder);
    // The configuration is looked up beside the module: there is none.
    ov::catia::set_module_path(folder + "/Brenvik.so");
    ov::ScriptedUi ui([](const std::string&) {});  // every prompt takes its default
    auto server = ComObject<ov::CATIAOleDM>::Create();
    server->Load(ov::Utf8ToUtf16(path).c_str(), 0);
    ov::fuzz::BoxDrawAndCheck(static_cast<DMSolidContainer*>(server.get()));
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
