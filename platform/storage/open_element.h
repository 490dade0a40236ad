#pragma once
// The bookkeeping behind every open storage and stream of one compound file.
//
// Each open object has an Opened record linked to the record of the storage it
// was opened through, up to the root. An object is live while no record on its
// way to the root was closed (released, or its element destroyed) and no
// storage on that way was reverted since the object was opened; a dead object
// answers STG_E_REVERTED, as on Windows.
//
// A transacted storage works on a copy of its element and hands the copy back
// on Commit: the root by writing the file, a storage inside by replacing its
// element in the parent. A direct storage works on the element itself; the
// file is written when a Commit reaches a direct root and when the direct
// root is released.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "element_tree.h"
#include "file_io.h"

namespace ov::stg {

// One compound file, shared by all its open objects.
struct FileContext {
  std::recursive_mutex mutex;  // recursive: a copy between two storages of one file re-enters
  std::string path;
  bool deleteOnRelease = false;
  bool dirty = false;              // the open tree may differ from the file
  std::optional<FileStamp> stamp;  // the version of the file last read or written
};

struct Opened {
  std::shared_ptr<FileContext> file;
  std::shared_ptr<Opened> parent;  // null for the root
  std::uint64_t parentGeneration = 0;
  std::uint64_t generation = 0;  // counts Reverts, which kill what was opened before
  bool closed = false;
  ElementPtr element;  // what the object reads and changes
  ElementPtr base;     // transacted: the state Commit replaces and Revert returns to
  DWORD mode = 0;
  bool transacted = false;

  bool Live() const;
  // STG_E_REVERTED unless live.
  void CheckLive() const;
  // Locks the file, then checks this object live; the lock is released when
  // the check fails.
  std::unique_lock<std::recursive_mutex> LockLive() const;
  // STG_E_ACCESSDENIED unless opened for writing.
  void CheckWritable() const;
  bool IsRoot() const { return !parent; }
  // Storages between this one and the root.
  int Depth() const;
  void MarkChanged() { file->dirty = true; }
};

// Opens element (a transacted storage opens a copy of it) and marks it open.
std::shared_ptr<Opened> OpenElement(std::shared_ptr<FileContext> file, std::shared_ptr<Opened> parent,
                                    ElementPtr element, DWORD mode, bool transacted);
// True while a live object has element open.
bool IsOpen(const Element& element);
// Kills the object that has element open, if any (its element is going away).
void CloseOpener(const Element& element);

// Writes the file if a Commit from here reaches a direct root without
// passing a transacted storage, which keeps the changes until its own Commit.
void CommitThrough(Opened& opened);
// Writes the root's tree to the file when it changed; true when it wrote.
bool WriteRoot(Opened& root);

}  // namespace ov::stg
