#include "element_tree.h"

#include <cstring>

namespace ov::stg {

std::span<const BYTE> StreamBytes::View() const { return file_ ? file_->Bytes(offset_, size_) : std::span(own_); }

void StreamBytes::CopyOut(std::size_t position, std::size_t count, BYTE* to) const {
  if (file_)
    file_->CopyOut(offset_ + position, count, to);
  else if (count)
    std::memcpy(to, own_.data() + position, count);
}

std::vector<BYTE>& StreamBytes::Mutable() {
  if (file_) {
    const std::span<const BYTE> bytes = View();
    own_.assign(bytes.begin(), bytes.end());
    file_.reset();
    offset_ = size_ = 0;
  }
  return own_;
}

void StreamBytes::Share(std::shared_ptr<FileSource> file, std::size_t offset, std::size_t size) {
  own_.clear();
  own_.shrink_to_fit();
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
