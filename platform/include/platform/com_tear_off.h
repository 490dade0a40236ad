#pragma once
// A tear-off: an interface an object answers through a small object made on
// request, so that the object itself carries no pointer for it. The tear-off
// has a count of its own, keeps the server module loaded while it lives and
// answers QueryInterface as its owner does, so a client sees one object.
// Derived (final) names its owner with a public Owner() and holds it.
#include <atomic>
#include <utility>

#include "platform/com_module.h"

namespace ov {

template <class Derived, class Interface>
class ComTearOff : public Interface {
 public:
  ComTearOff(const ComTearOff&) = delete;
  ComTearOff& operator=(const ComTearOff&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return static_cast<Derived*>(this)->Owner().QueryInterface(riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  template <class... Args>
  explicit ComTearOff(Args&&... args) : Interface(std::forward<Args>(args)...) {
    ServerModule().Lock();
  }
  ~ComTearOff() { ServerModule().Unlock(); }

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace ov
