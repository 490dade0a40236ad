#pragma once
// The drawing's file, written piece by piece as the part server hands the
// pieces out, so that no more than one piece is held at a time: the pieces
// as they come, then the frame fitted to the model's box. The file is the
// temporary one of the pending pair; nothing takes the final name until the
// whole drawing is written and the pair is committed.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>

#include "framed_drawing.h"

namespace ov::ovimport {

class DrawingFile {
 public:
  explicit DrawingFile(const std::filesystem::path& path);

  // A piece of the drawing, as it is.
  void Write(std::string_view piece);
  // Whether any piece written so far draws a face. A face's coordIndex stands
  // within one piece: each is a whole node, or the file's header or closing.
  bool DrawsAFace() const { return drawsAFace_; }
  // After the last piece: the frame fitted to the box when there is one
  // (the pieces unframed otherwise), and everything flushed. False when the
  // file could not be written.
  bool Close(const std::optional<ModelBox>& box);

 private:
  std::ofstream file_;
  bool drawsAFace_ = false;
  char last_ = 0;  // the last character written, 0 before any
};

}  // namespace ov::ovimport
