#pragma once
// A singly linked list of item pointers held by its head. The list owns its
// nodes; it owns its items only when it is cleared with DeleteAll, which needs
// T to have a virtual destructor when items are of derived types.
//
// The list also keeps its last node, so appending costs the same as pushing in
// front, and frees its nodes one by one rather than recursively, so a long
// list cannot exhaust the stack.
#include <utility>

namespace ov {

template <class T>
class ItemList {
 public:
  struct Node {
    Node* next = nullptr;
    T* item = nullptr;
  };

  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ItemList(ItemList&& other) noexcept
      : head_(std::exchange(other.head_, nullptr)), tail_(std::exchange(other.tail_, nullptr)) {}
  ItemList& operator=(ItemList&& other) noexcept {
    if (this != &other) {
      Clear();
      head_ = std::exchange(other.head_, nullptr);
      tail_ = std::exchange(other.tail_, nullptr);
    }
    return *this;
  }
  // Frees the nodes; the items are left alone.
  ~ItemList() { Clear(); }

  // A failed allocation (std::bad_alloc) leaves the list as it was.
  void PushFront(T* item) {
    head_ = new Node{head_, item};
    if (!tail_) tail_ = head_;
  }
  void PushBack(T* item) {
    Node* node = new Node{nullptr, item};
    if (tail_) {
      tail_->next = node;
    } else {
      head_ = node;
    }
    tail_ = node;
  }
  // Frees every node; the items are left alone.
  void Clear() noexcept {
    Node* node = std::exchange(head_, nullptr);
    tail_ = nullptr;
    while (node) delete std::exchange(node, node->next);
  }
  // Destroys every item, head to tail, then frees the nodes.
  void DeleteAll() noexcept {
    for (Node* node = head_; node; node = node->next) delete std::exchange(node->item, nullptr);
    Clear();
  }

  bool empty() const { return head_ == nullptr; }
  Node* head() const { return head_; }

  // Visits the items head to tail.
  template <class F>
  void ForEach(F&& visit) const {
    for (Node* node = head_; node; node = node->next) visit(node->item);
  }

 private:
  Node* head_ = nullptr;
  Node* tail_ = nullptr;
};

}  // namespace ov
