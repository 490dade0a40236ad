#include "pending_files.h"

#include "platform/process.h"

namespace ov::ovimport {

namespace fs = std::filesystem;

namespace {

const char* Extension(Document document) { return document == Document::Part ? ".ovp" : ".wrl"; }

std::string PrefixOfThisProcess() { return ".ovimport-" + std::to_string(CurrentProcessId()); }

}  // namespace

PendingFiles::PendingFiles(fs::path folder, std::string base)
    : folder_(std::move(folder)),
      base_(std::move(base)),
      prefix_(PrefixOfThisProcess()),
      part_(Named(prefix_ + Extension(Document::Part)).string()),
      drawing_(Named(prefix_ + Extension(Document::Drawing)).string()) {}

PendingFiles::~PendingFiles() {
  std::error_code ignored;
  for (const Document document : {Document::Part, Document::Drawing}) fs::remove(Temporary(document), ignored);
}

fs::path PendingFiles::Temporary(Document document) const { return Named(prefix_ + Extension(document)); }

fs::path PendingFiles::Final(Document document) const { return Named(base_ + Extension(document)); }

fs::path PendingFiles::Backup() const { return Named(prefix_ + ".old" + Extension(Document::Part)); }

// The part document goes first, the one it replaces kept aside until the
// drawing is in place too: the drawing's rename replaces an old drawing in
// one step, so only the part document needs its way back. A stop signal
// waits until the folder is whole again.
bool PendingFiles::Commit(std::error_code& failed) {
  const StopSignalsHeld held;
  const bool hadPart = fs::exists(fs::symlink_status(Final(Document::Part)));
  if (hadPart) {
    fs::rename(Final(Document::Part), Backup(), failed);
    if (failed) return false;
  }
  fs::rename(Temporary(Document::Part), Final(Document::Part), failed);
  if (failed) {
    Restore(hadPart);
    return false;
  }
  fs::rename(Temporary(Document::Drawing), Final(Document::Drawing), failed);
  if (failed) {
    // The new part document goes; the old one, if any, comes back.
    std::error_code ignored;
    fs::remove(Final(Document::Part), ignored);
    Restore(hadPart);
    return false;
  }
  std::error_code ignored;
  if (hadPart) fs::remove_all(Backup(), ignored);
  return true;
}

void PendingFiles::Restore(bool hadPart) {
  if (!hadPart) return;
  std::error_code ignored;
  fs::rename(Backup(), Final(Document::Part), ignored);
}

}  // namespace ov::ovimport
