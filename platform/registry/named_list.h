#pragma once
// Entries in the order they were added, found by name without letter case: the
// subkeys and the values of a registry key. The index keeps a parse of a key
// with thousands of entries (HKCR\CLSID) linear instead of quadratic.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "reg_names.h"

namespace ov::reg {

struct FoldedHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const {
    std::size_t hash = 14695981039346656037ull;  // FNV-1a over the folded bytes
    for (char c : name) {
      auto folded = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
      hash = (hash ^ folded) * 1099511628211ull;
    }
    return hash;
  }
};

struct FoldedEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameName(a, b); }
};

template <typename T>
class NamedList {
 public:
  // Heap nodes, so that the index can hold views of their names.
  struct Node {
    std::string name;
    T value;
    bool operator==(const Node&) const = default;
  };

  NamedList() = default;
  NamedList(const NamedList& other) {
    nodes_.reserve(other.nodes_.size());
    for (const auto& node : other.nodes_) Append(std::make_unique<Node>(*node));
  }
  NamedList& operator=(const NamedList&) = delete;

  Node* FindNode(std::string_view name) const {
    auto it = index_.find(name);
    return it == index_.end() ? nullptr : it->second;
  }
  T* Find(std::string_view name) const {
    Node* node = FindNode(name);
    return node ? &node->value : nullptr;
  }

  // The entry of name, added last (with the name as given) when missing.
  T& FindOrAdd(std::string_view name, bool* added = nullptr) {
    T* found = Find(name);
    if (added) *added = !found;
    return found ? *found : Append(std::make_unique<Node>(Node{std::string(name), T()}))->value;
  }

  bool Erase(std::string_view name) {
    auto it = index_.find(name);
    if (it == index_.end()) return false;
    Node* node = it->second;
    index_.erase(it);
    std::erase_if(nodes_, [&](const auto& n) { return n.get() == node; });
    return true;
  }

  void Clear() {
    index_.clear();
    nodes_.clear();
  }

  // In the order the entries were added.
  const std::vector<std::unique_ptr<Node>>& Nodes() const { return nodes_; }
  bool Empty() const { return nodes_.empty(); }

  bool operator==(const NamedList& other) const {
    if (nodes_.size() != other.nodes_.size()) return false;
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      if (!(*nodes_[i] == *other.nodes_[i])) return false;
    return true;
  }

 private:
  Node* Append(std::unique_ptr<Node> node) {
    Node* added = node.get();
    nodes_.push_back(std::move(node));
    index_.emplace(std::string_view(added->name), added);
    return added;
  }

  std::vector<std::unique_ptr<Node>> nodes_;
  std::unordered_map<std::string_view, Node*, FoldedHash, FoldedEqual> index_;
};

}  // namespace ov::reg
