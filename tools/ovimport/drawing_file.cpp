/*
 * Streams pieces to a truncated binary file, remembering the last character and whether any piece
 * drew a face.
 */
#include "drawing_file.h"

namespace ov::ovimport {

DrawingFile::DrawingFile(const std::filesystem::path& path) : file_(path, std::ios::binary | std::ios::trunc) {}

void DrawingFile::Write(std::string_view piece) {
  // An empty piece has no back(), and skipping it keeps last_ as it was.
  if (piece.empty()) return;
  file_.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  last_ = piece.back();
  drawsAFace_ = drawsAFace_ || ov::ovimport::DrawsAFace(piece);
}

bool DrawingFile::Close(const std::optional<ModelBox>& box) {
  if (box) file_ << Frame(last_ == '\n', *box);
  file_.close();
  return !file_.fail();
}

}  // namespace ov::ovimport
