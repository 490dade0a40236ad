/*
 * Decides whether an open storage or stream is still usable by walking its Opened records to the
 * root. Any closed record, or a parent whose generation moved on since the child was opened, makes
 * it dead. OpenElement records the parent's generation and points the element back at its opener.
 * CommitThrough climbs until a transacted storage stops it or a direct root writes the file.
 */
#include "open_element.h"

#include "access_mode.h"
#include "compound_file.h"
#include "platform/com_error.h"
#include "platform/storage.h"

namespace ov::stg {

bool Opened::Live() const {
  for (const Opened* o = this; o; o = o->parent.get()) {
    if (o->closed) return false;
    // A Revert raises the parent's generation. Example: a child opened when its parent was at
    // generation 2 is dead once the parent reaches 3.
    if (o->parent && o->parentGeneration != o->parent->generation) return false;
  }
  return true;
}

void Opened::CheckLive() const {
  if (!Live()) throw ComError(STG_E_REVERTED);
}

std::unique_lock<std::recursive_mutex> Opened::LockLive() const {
  std::unique_lock lock(file->mutex);
  CheckLive();
  return lock;
}

void Opened::CheckWritable() const {
  if (!CanWrite(mode)) throw ComError(STG_E_ACCESSDENIED);
}

int Opened::Depth() const {
  int depth = 0;
  for (const Opened* o = parent.get(); o; o = o->parent.get()) ++depth;
  return depth;
}

std::shared_ptr<Opened> OpenElement(std::shared_ptr<FileContext> file, std::shared_ptr<Opened> parent,
                                    ElementPtr element, DWORD mode, bool transacted) {
  auto opened = std::make_shared<Opened>();
  opened->file = std::move(file);
  opened->parentGeneration = parent ? parent->generation : 0;
  opened->parent = std::move(parent);
  opened->mode = mode;
  opened->transacted = transacted;
  opened->base = element;
  opened->element = transacted ? CopyElement(*element) : element;
  element->openedBy = opened;
  return opened;
}

bool IsOpen(const Element& element) {
  std::shared_ptr<Opened> opener = element.openedBy.lock();
  return opener && opener->Live();
}

void CloseOpener(const Element& element) {
  if (std::shared_ptr<Opened> opener = element.openedBy.lock()) opener->closed = true;
}

void CommitThrough(Opened& opened) {
  for (Opened* o = &opened; o; o = o->parent.get()) {
    if (o->transacted) return;
    if (o->IsRoot()) {
      WriteRoot(*o);
      return;
    }
  }
}

bool WriteRoot(Opened& root) {
  FileContext& file = *root.file;
  // Nothing is written for an unchanged tree or a root opened without write access; a successful
  // write records the new file stamp and clears dirty.
  if (!file.dirty || !CanWrite(root.mode)) return false;
  file.stamp = SaveFile(file.path, cfb::WriteCompoundImage(*root.element));
  file.dirty = false;
  return true;
}

}  // namespace ov::stg
