/*
 * Gives each test a private world in which to run the file server: SetUp copies the registry file,
 * starts COM, makes a temporary directory named from the test and a random number, moves into it,
 * points the module path there, then makes the UI script and the server. TearDown undoes these
 * steps in reverse. The helpers make solids, write models, list served solids, count open
 * descriptors and draw a saved part.
 */
#include "ole_dm_fixture.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <string>

#include "catia/conversion_steps.h"
#include "kernel/part_interfaces.h"
#include "kernel/vrml_interfaces.h"
#include "platform/com.h"
#include "platform/guid.h"
#include "platform/owned_values.h"

namespace ov::addin_test {

void OleDMTest::SetUp() {
  std::filesystem::copy_file(OV_ADDIN_REGISTRY, registry_.path(), std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(CoInitialize(nullptr), S_OK);
  previous_directory_ = std::filesystem::current_path();
  // A random part: the same test may run at once from another build tree,
  // and a fixture's address repeats from process to process.
  // A parameterised test's name holds a '/': it would make a folder inside a
  // folder that TearDown does not remove.
  std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::replace(name.begin(), name.end(), '/', '_');
  dir_ = std::filesystem::temp_directory_path() / ("oledm_" + name + "_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir_);
  std::filesystem::current_path(dir_);
  // config.qfg is looked up beside the module: here, in the private directory.
  catia::set_module_path(Path("Brenvik.so"));
  ui_ = std::make_unique<testing::UiScript>();
  server_ = ComObject<CATIAOleDM>::Create();
}

void OleDMTest::TearDown() {
  // The server is released first, while the UI script and COM are still there.
  server_.Reset();
  ui_.reset();
  catia::set_module_path({});
  // The directory left is the current one, so the old path comes back before the directory is
  // removed.
  std::filesystem::current_path(previous_directory_);
  std::error_code ignored;
  // A removal that fails is ignored, so cleanup never fails the test.
  std::filesystem::remove_all(dir_, ignored);
  CoUninitialize();
}

ComPtr<IOVSolid> OleDMTest::NewSolid() {
  ComPtr<IOVSolid> solid;
  EXPECT_EQ(CoCreateInstance(CLSID_OVSolid, nullptr, CLSCTX_INPROC_SERVER, IID_IOVSolid, solid.PutVoid()), S_OK);
  return solid;
}

int OleDMTest::OpenFileCount() {
  int count = 0;
  // Counts the entries of /proc/self/fd, which include the iterator's own descriptor; tests only
  // compare two counts, so that one cancels out.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

std::string OleDMTest::WriteModel(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
  const std::string path = Path(name);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  EXPECT_TRUE(out.good()) << "could not write " << path;
  return path;
}

std::vector<ComPtr<IUnknown>> OleDMTest::ServedSolids() const {
  std::vector<ComPtr<IUnknown>> solids;
  ComPtr<DMSolidEnum> all;
  // A failed enumeration gives an empty list.
  if (server_->EnumSolids(all.Put()) != S_OK) return solids;
  // Next answers S_OK only when it fetched one solid; each is attached, taking the reference Next
  // gave.
  for (IUnknown* solid = nullptr; all->Next(1, &solid, nullptr) == S_OK; solid = nullptr)
    solids.push_back(ComPtr<IUnknown>::Attach(solid));
  return solids;
}

std::string OleDMTest::DrawnDocument(const std::string& path) {
  ComPtr<IOVPart> part;
  EXPECT_EQ(CoCreateInstance(CLSID_OVPart, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPart, part.PutVoid()), S_OK);
  // If creation failed, this returns empty text rather than call through a null pointer.
  if (!part) return {};
  EXPECT_EQ(part->LoadFrom(BstrText(path).get()), S_OK);
  BstrText text;
  EXPECT_EQ(As<IOVVrml>(part.get())->ExportVRML(2.0f, text.Put()), S_OK);
  return BstrUtf8(text.get());
}

std::u16string Wide(const std::string& text) { return Utf8ToUtf16(text); }

}  // namespace ov::addin_test
