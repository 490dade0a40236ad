// The drawing's file written piece by piece: the bytes are those of the
// pieces joined and framed as one text, and a face in any piece counts.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "drawing_file.h"
#include "platform/process.h"

namespace ov::ovimport {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "#VRML V2.0 utf8\r\nGroup { children [\r\n";
constexpr const char* kClosing = "]}\r\n";
constexpr const char* kNoFace = "Transform { translation 0 0 0 children [\r\nGroup { children [\r\n]}\r\n]}\r\n";
constexpr const char* kFace =
    "Transform { translation 1 0 0 children [\r\nShape { geometry IndexedFaceSet { coord Coordinate { point [0 0 0, "
    "1 0 0, 0 1 0] } coordIndex [0 1 2 -1] } }\r\n]}\r\n";

class DrawingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("drawing_file_") + test->name() + "_" + std::to_string(CurrentProcessId()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The pieces written one after the other; whether they drew a face.
  bool WritePieces(const std::vector<std::string>& pieces, const std::optional<ModelBox>& box) {
    DrawingFile drawing(folder_ / "drawing.wrl");
    for (const std::string& piece : pieces) drawing.Write(piece);
    EXPECT_TRUE(drawing.Close(box));
    return drawing.DrawsAFace();
  }

  std::string Written() const {
    std::ifstream in(folder_ / "drawing.wrl", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path folder_;
  const ModelBox box_{{-1, -2, 0}, {40, 30, 20}};
};

TEST_F(DrawingFileTest, PiecesAreWrittenAsTheWholeTextFramedOnTheBox) {
  const std::vector<std::vector<std::string>> drawings = {
      {kHeader, kFace, kNoFace, kFace, kClosing},
      {std::string(kHeader) + kFace + kClosing},
      // Not ended by a line end: the frame starts on a line of its own.
      {kHeader, kFace, "]}"},
      {}};
  for (const auto& pieces : drawings) {
    std::string whole;
    for (const std::string& piece : pieces) whole += piece;
    WritePieces(pieces, box_);
    EXPECT_EQ(Written(), Framed(whole, box_)) << whole;
    WritePieces(pieces, std::nullopt);
    EXPECT_EQ(Written(), whole);
  }
}

TEST_F(DrawingFileTest, AFaceInAnyPieceCountsAndNoneWhenNoPieceHasOne) {
  EXPECT_FALSE(WritePieces({kHeader, kNoFace, kNoFace, kNoFace, kClosing}, box_));
  EXPECT_TRUE(WritePieces({kHeader, kNoFace, kNoFace, kFace, kClosing}, box_));
  EXPECT_TRUE(WritePieces({kHeader, kFace, kNoFace, kClosing}, box_));
  EXPECT_FALSE(WritePieces({}, box_));
}

TEST_F(DrawingFileTest, AFileThatCannotBeWrittenIsSaidSo) {
  DrawingFile drawing(folder_ / "no such folder" / "drawing.wrl");
  drawing.Write(kHeader);
  EXPECT_FALSE(drawing.Close(box_));
}

}  // namespace
}  // namespace ov::ovimport
