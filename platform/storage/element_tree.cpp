/*
 * Holds the stream bytes an element keeps and the copying of element trees. A StreamBytes is
 * empty, a shared run of a FileSource (file_ set), or a StreamBuffer of its own that other copies
 * may also hold. Own turns it into a buffer no one else holds before any change, and Share turns
 * it back into a file run. CopyElement and AssignContents copy a tree by recursing through the
 * children; each copy shares the stream bytes instead of duplicating them.
 */
#include "element_tree.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ov::stg {

StreamBytes::StreamBytes(std::vector<BYTE> bytes) {
  // An empty vector leaves own_ null, which size() reads as zero.
  if (!bytes.empty()) own_ = std::make_shared<StreamBuffer>(std::move(bytes));
}

std::optional<std::span<const BYTE>> StreamBytes::InMemory() const {
  // Spilled bytes count as lying in a file, even though the buffer's tail is still in memory.
  if (file_ || (own_ && own_->Spill())) return std::nullopt;
  return own_ ? own_->Memory() : std::span<const BYTE>();
}

std::vector<BYTE> StreamBytes::Copy() const {
  std::vector<BYTE> bytes(size());
  CopyOut(0, bytes.size(), bytes.data());
  return bytes;
}

void StreamBytes::AppendTo(cfb::FileImage& image) const {
  if (file_) {
    if (size_) image.Append(cfb::FileRange{file_->fd(), offset_, size_, nullptr});
    return;
  }
  if (!own_) return;
  // The spilled bytes are appended first, from the spill file at SpillFile::kBase, and the part in
  // memory after them, so the image holds the stream's bytes in order.
  if (SpillFile* spill = own_->Spill()) image.Append(cfb::FileRange{spill->fd(), SpillFile::kBase, own_->Spilled(), spill});
  image.Append(own_->Memory());
}

void StreamBytes::CopyOut(std::size_t position, std::size_t count, BYTE* to) const {
  if (file_)
    file_->CopyOut(offset_ + position, count, to);
  else if (count)
    own_->CopyOut(position, count, to);
}

StreamBuffer& StreamBytes::Own(const std::string* beside) {
  if (file_) {
    // Copied a mebibyte at a time: a large stream may go to a file of its own as it comes.
    auto own = std::make_shared<StreamBuffer>();
    // The chunk holds at most 1 MiB, so a 3 MiB run takes three passes. A size_ of zero gives an
    // empty chunk and no pass, so the loop never steps by zero.
    std::vector<BYTE> chunk(std::min<std::size_t>(size_, std::size_t{1} << 20));
    for (std::size_t at = 0; at < size_; at += chunk.size()) {
      const std::size_t n = std::min(chunk.size(), size_ - at);
      file_->CopyOut(offset_ + at, n, chunk.data());
      own->Write(at, chunk.data(), n, beside);
    }
    own_ = std::move(own);
    // file_ is dropped only after the whole copy has been written, so a failed read leaves the
    // stream sharing the file as before.
    file_.reset();
    offset_ = size_ = 0;
  } else if (!own_) {
    own_ = std::make_shared<StreamBuffer>();
  } else if (own_.use_count() > 1) {
    // Another copy still holds the buffer, so this stream takes a private copy and the other keeps
    // seeing the old bytes.
    own_ = std::make_shared<StreamBuffer>(*own_);
  } else {
    // The last other holder may have let go on another thread (a snapshot
    // being copied out): its reads come before the changes made here.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *own_;
}

void StreamBytes::Write(std::size_t position, const BYTE* bytes, std::size_t count, const std::string* beside) {
  Own(beside).Write(position, bytes, count, beside);
}

void StreamBytes::Resize(std::size_t count, const std::string* beside) { Own(beside).Resize(count, beside); }

void StreamBytes::assign(std::size_t count, BYTE value) {
  StreamBuffer& own = Own(nullptr);
  // The bytes are emptied first, so nothing past count survives and the writes below start from
  // position zero.
  own.Resize(0, nullptr);
  // Filled a run of at most 1 MiB at a time; a count of 0 makes no write and leaves the stream
  // empty.
  const std::vector<BYTE> run(std::min<std::size_t>(count, std::size_t{1} << 20), value);
  for (std::size_t at = 0; at < count; at += run.size())
    own.Write(at, run.data(), std::min(run.size(), count - at), nullptr);
}

void StreamBytes::Share(std::shared_ptr<FileSource> file, std::size_t offset, std::size_t size) {
  // Only this stream's share of its buffer is released; other copies keep theirs.
  own_.reset();
  file_ = std::move(file);
  offset_ = offset;
  size_ = size;
}

ElementPtr NewElement(std::u16string name, DWORD type) {
  auto element = std::make_shared<Element>();
  element->name = std::move(name);
  element->type = type;
  return element;
}

void AssignContents(Element& target, const Element& source) {
  Children children;
  // The children are copied into a local map before any field of target changes, so a throwing
  // copy leaves target as it was.
  for (const auto& [key, child] : source.children) children.emplace(key, CopyElement(*child));
  target.clsid = source.clsid;
  target.stateBits = source.stateBits;
  target.created = source.created;
  target.modified = source.modified;
  target.data = source.data;
  target.children = std::move(children);
}

ElementPtr CopyElement(const Element& source) {
  // A new element has an empty openedBy, so the copy is open nowhere.
  auto copy = NewElement(source.name, source.type);
  AssignContents(*copy, source);
  return copy;
}

}  // namespace ov::stg
