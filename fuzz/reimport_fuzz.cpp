// The import twice in one process: the input is taken for a CATIA version 4
// file and loaded by two CATIA file servers in turn (IPersistFile::Load), as
// two clients of one process would. The second import may meet nothing the
// first left behind: nothing may crash, and both must give the same solids
// (their box and each one's topology), else the input is a finding.
//
// The imports write their reports into the current directory, so they run in
// a folder of their own, which goes after each input.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "addin/ole_dm_server.h"
#include "catia/conversion_steps.h"
#include "fuzz_support.h"
#include "platform/com.h"
#include "platform/com_ptr.h"
#include "platform/guid.h"
#include "platform/ui_script.h"
#include "testing/solid_checker.h"

namespace {

// What one import gave: Load's answer, the box of its solids, and the
// topology of each solid.
std::string Import(const std::string& path) {
  auto server = ov::ComObject<ov::CATIAOleDM>::Create();
  const HRESULT loaded = server->Load(ov::Utf8ToUtf16(path).c_str(), 0);
  std::array<double, 6> box{};
  const HRESULT boxed = server->GetBox(0, box.data());
  char text[256];
  std::snprintf(text, sizeof text, "load %08lx box %08lx %.17g %.17g %.17g %.17g %.17g %.17g",
                static_cast<unsigned long>(loaded), static_cast<unsigned long>(boxed), box[0], box[1], box[2], box[3],
                box[4], box[5]);
  std::string description = text;
  ov::ComPtr<DMSolidEnum> solids;
  if (server->EnumSolids(solids.Put()) != S_OK || !solids) return description + "\nno solids";
  for (IUnknown* solid = nullptr; solids->Next(1, &solid, nullptr) == S_OK;) {
    const ov::ComPtr<IUnknown> held = ov::ComPtr<IUnknown>::Attach(solid);
    description += "\nsolid: " + ov::testing::InspectSolid(held.get()).Describe();
  }
  return description;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ov::fuzz::UseServers({"OVPersist.so", "OVGeometry.so", "OVSolid.so", "OVFacet.so"});
  const std::string path =
      ov::fuzz::WriteScratchFile("reimport", "input.catia", {reinterpret_cast<const char*>(data), size});
  const std::string folder = std::filesystem::path(path).parent_path().string();
  {
    const ov::fuzz::InFolder here(folder);
    // The configuration is looked up beside the module: there is none.
    ov::catia::set_module_path(folder + "/Brenvik.so");
    ov::ScriptedUi ui([](const std::string&) {});  // every prompt takes its default
    const std::string first = Import(path);
    const std::string second = Import(path);
    if (second != first) ov::fuzz::Finding("a second import differs from the first:\n" + first + "\n---\n" + second);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
