// ovimport run in this process: by the time the saved document is read back
// to be drawn, the file server and the model it imported are gone, so the two
// never weigh on memory at once; what it makes is the same.
#include <gmock/gmock.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "catia_testing/acceptance_models.h"
#include "catia_testing/drawn_solids.h"
#include "import_client.h"
#include "import_programs.h"
#include "platform/com.h"
#include "platform/library.h"

namespace ov::import_test {
namespace {

namespace fs = std::filesystem;

// The servers, beside this program: found before any test moves the working
// folder.
const fs::path kServers = fs::absolute(fs::path(testing::BinDir()));

// Objects alive in a server module: whether its DllCanUnloadNow says it may
// unload (S_OK: none).
HRESULT ObjectsAliveIn(const std::string& module) {
  HMODULE loaded = LoadLibraryA((kServers / module).c_str());
  if (!loaded) return E_FAIL;
  const auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(GetProcAddress(loaded, "DllCanUnloadNow"));
  const HRESULT answer = canUnload ? canUnload() : E_FAIL;
  FreeLibrary(loaded);
  return answer;
}

class OvimportReleaseTest : public ImportProgramTest {
 protected:
  // Runs ovimport in this process; before the drawing, asks every server that
  // held the model whether anything of it is left.
  int RunInProcess(const std::string& file) {
    request_.file = file;
    request_.outFolder = (work_ / "out").string();
    std::FILE* out = std::fopen((work_ / "run.out").c_str(), "w+");
    std::FILE* errors = std::fopen((work_ / "run.err").c_str(), "w+");
    const int code = ovimport::RunImport(request_, out, errors, [&] {
      ++drawings_;
      for (const char* module : {"Brenvik.so", "OVSolid.so", "OVGeometry.so", "OVPart.so", "OVPersist.so"})
        alive_.push_back(std::string(module) + (ObjectsAliveIn(module) == S_OK ? ": none" : ": alive"));
    });
    std::fclose(out);
    std::fclose(errors);
    return code;
  }

  ovimport::Request request_;
  int drawings_ = 0;
  std::vector<std::string> alive_;
};

TEST_F(OvimportReleaseTest, TheImportedModelIsGoneBeforeTheSavedDocumentIsDrawn) {
  const auto model = catia_testing::MakeSolidRowModel(3, 1);
  const std::string file = Write("row.model", model.file);
  ASSERT_EQ(RunInProcess(file), ovimport::kMade) << Read(work_ / "run.err");
  EXPECT_EQ(drawings_, 1);
  EXPECT_THAT(alive_, ::testing::ElementsAre("Brenvik.so: none", "OVSolid.so: none", "OVGeometry.so: none",
                                             "OVPart.so: none", "OVPersist.so: none"));
  // The documents as ovimport always made them: the assembly of the four
  // solids, drawn closed in their places.
  EXPECT_THAT(Read(work_ / "run.out"), ::testing::HasSubstr("assembly document, 4 solids"));
  catia_testing::ExpectDrawnAsKnown(Read(work_ / "out" / "row.wrl"), model.solids);
}

}  // namespace
}  // namespace ov::import_test
