#include "element_tree.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace ov::stg {

StreamBytes::StreamBytes(std::vector<BYTE> bytes) {
  if (!bytes.empty()) own_ = std::make_shared<StreamBuffer>(std::move(bytes));
}

std::span<const BYTE> StreamBytes::View() const {
  if (file_) return file_->Bytes(offset_, size_);
  return own_ ? own_->View() : std::span<const BYTE>();
}

void StreamBytes::CopyOut(std::size_t position, std::size_t count, BYTE* to) const {
  if (file_)
    file_->CopyOut(offset_ + position, count, to);
  else if (count)
    std::memcpy(to, own_->View().data() + position, count);
}

StreamBuffer& StreamBytes::Own() {
  if (file_) {
    const std::span<const BYTE> bytes = View();
    own_ = std::make_shared<StreamBuffer>();
    own_->Write(0, bytes.data(), bytes.size());
    file_.reset();
    offset_ = size_ = 0;
  } else if (!own_) {
    own_ = std::make_shared<StreamBuffer>();
  } else if (own_.use_count() > 1) {
    own_ = std::make_shared<StreamBuffer>(*own_);
  } else {
    // The last other holder may have let go on another thread (a snapshot
    // being copied out): its reads come before the changes made here.
    std::atomic_thread_fence(std::memory_order_acquire);
  }
  return *own_;
}

void StreamBytes::Write(std::size_t position, const BYTE* bytes, std::size_t count) {
  Own().Write(position, bytes, count);
}

void StreamBytes::Resize(std::size_t count) { Own().Resize(count); }

void StreamBytes::assign(std::size_t count, BYTE value) {
  StreamBuffer& own = Own();
  own.Resize(0);
  const std::vector<BYTE> run(std::min<std::size_t>(count, std::size_t{1} << 20), value);
  for (std::size_t at = 0; at < count; at += run.size()) own.Write(at, run.data(), std::min(run.size(), count - at));
}

void StreamBytes::Share(std::shared_ptr<FileSource> file, std::size_t offset, std::size_t size) {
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
  for (const auto& [key, child] : source.children) children.emplace(key, CopyElement(*child));
  target.clsid = source.clsid;
  target.stateBits = source.stateBits;
  target.created = source.created;
  target.modified = source.modified;
  target.data = source.data;
  target.children = std::move(children);
}

ElementPtr CopyElement(const Element& source) {
  auto copy = NewElement(source.name, source.type);
  AssignContents(*copy, source);
  return copy;
}

}  // namespace ov::stg
