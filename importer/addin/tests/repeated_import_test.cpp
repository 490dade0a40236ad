// One host session opening coloured CATIA files again and again, as a user
// does: the add-in module stays loaded, and every import must save the same
// documents as the first import of its file did.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>

#include "catia_samples.h"
#include "host/cad_host.h"
#include "host_import_fixture.h"
#include "host/document_text.h"
#include "platform/com.h"
#include "testing/temp_registry.h"
#include "testing/ui_script.h"

namespace ov::addin_test {
namespace {

// The host numbers its bodies and surfaces over the whole session: each such
// number becomes its place among those of the text, from 1.
std::string WithLocalNumbers(const std::string& text) {
  static const std::regex kNumbered("(body |surface |surface=)([0-9]+)");
  std::map<std::string, int> local;
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), kNumbered), end; it != end; ++it) {
    const auto& match = *it;
    out.append(last, match[0].first);
    const std::string key = match[1].str().substr(0, 4) + match[2].str();
    const auto [at, added] = local.emplace(key, static_cast<int>(local.size()) + 1);
    out += match[1].str() + std::to_string(at->second);
    last = match[0].second;
  }
  out.append(last, text.cend());
  return out;
}

class RepeatedHostImportTest : public HostImportTest {
 protected:
  void SetUp() override { StartHost(true, false); }

  // Opens the file in the host; answers the documents the import saved, each
  // as its file name and its text without the host's title (Part1, Part2 ...).
  std::string Import(const std::string& file) {
    // A save under an earlier import's name takes the name over: what this
    // import saved is what was not saved before it.
    const std::set<std::shared_ptr<host::Document>> before(host_->session().saved.begin(),
                                                           host_->session().saved.end());
    const host::RunResult opened = host_->OpenFile(file);
    EXPECT_TRUE(opened.ok) << opened.message;
    EXPECT_EQ(opened.value, 1) << ui_.TranscriptText();
    std::string text;
    for (const auto& saved : host_->session().saved) {
      if (before.contains(saved)) continue;
      const std::string document = host::DocumentText(*saved);
      text += saved->fileName + "\n" + document.substr(document.find('\n') + 1);
    }
    return WithLocalNumbers(text);
  }

  testing::UiScript ui_;
};

TEST_F(RepeatedHostImportTest, EveryOpeningOfAColouredFileSavesWhatTheFirstSaved) {
  const std::string first = WriteBytes((dir_ / "first.model").string(), ColouredTetrahedronModel(1.0, 0x0F3));
  const std::string second = WriteBytes((dir_ / "second.model").string(), ColouredTetrahedronModel(2.0, 0x700));
  ASSERT_TRUE(host_->LoadAddIn("Brenvik").ok);
  const std::string once = Import(first);
  // The part with the tetrahedron's four faces, each with its CATIA number.
  ASSERT_NE(once.find("faces=4"), std::string::npos) << once;
  ASSERT_NE(once.find("CatiaID="), std::string::npos) << once;
  // The same file three times, then the two files in turn.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Import(first), once) << "opening " << i + 2;
  const std::string other = Import(second);
  EXPECT_NE(other, once);
  EXPECT_EQ(Import(first), once);
  EXPECT_EQ(Import(second), other);
}

}  // namespace
}  // namespace ov::addin_test
