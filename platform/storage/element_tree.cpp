#include "element_tree.h"

namespace ov::stg {

std::vector<BYTE>& StreamBytes::Mutable() {
  if (source_) {
    own_.assign(shared_.begin(), shared_.end());
    source_.reset();
    shared_ = {};
  }
  return own_;
}

void StreamBytes::Share(std::shared_ptr<const BYTE[]> source, std::span<const BYTE> bytes) {
  own_.clear();
  own_.shrink_to_fit();
  source_ = std::move(source);
  shared_ = bytes;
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
