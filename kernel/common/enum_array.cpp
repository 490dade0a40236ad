// The array enumerator. Its count, position and items are 32-bit as the
// interface's arguments are; a Skip past the end saturates rather than wraps,
// so a huge skip cannot bring the position back into the array.
#include "kernel/enum_array.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <new>
#include <vector>

#include "platform/com_error.h"
#include "platform/com_module.h"

namespace ov {

namespace {

// The items are held in the same block as the enumerator, after it: an
// enumerator is made for every walk over an entity's children or attributes,
// and one block is one allocation.
class EnumArray final : public IEnumUnknown {
 public:
  EnumArray(const EnumArray&) = delete;
  EnumArray& operator=(const EnumArray&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != iid_ && riid != IID_IUnknown) return E_NOINTERFACE;
    *ppv = static_cast<IEnumUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) Destroy(this);
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) override {
    const ULONG n = std::min<ULONG>(celt, Remaining());
    if (rgelt)
      for (ULONG i = 0; i < n; ++i) rgelt[i] = Items()[position_ + i].CopyOut();
    position_ += n;
    if (pceltFetched) *pceltFetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    const ULONG room = std::numeric_limits<ULONG>::max() - position_;
    position_ += std::min(celt, room);
    return position_ >= Count() ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumUnknown** ppenum) override {
    return ComBoundary([&] {
      Deref(ppenum) = nullptr;
      std::vector<IUnknown*> items(count_);
      for (ULONG i = 0; i < count_; ++i) items[i] = Items()[i].get();
      *ppenum = Make(iid_, items, position_).Detach();
    });
  }

  static ComPtr<IEnumUnknown> Make(const IID& iid, std::span<IUnknown* const> items, ULONG position) {
    static_assert(sizeof(EnumArray) % alignof(ComPtr<IUnknown>) == 0);
    void* block = ::operator new(sizeof(EnumArray) + items.size() * sizeof(ComPtr<IUnknown>));
    auto* made = new (block) EnumArray(iid, items, position);
    made->refs_.store(1, std::memory_order_relaxed);
    return ComPtr<IEnumUnknown>::Attach(made);
  }

 private:
  EnumArray(const IID& iid, std::span<IUnknown* const> items, ULONG position)
      : iid_(iid), count_(static_cast<ULONG>(items.size())), position_(position) {
    ComPtr<IUnknown>* held = Items();
    for (ULONG i = 0; i < count_; ++i) new (held + i) ComPtr<IUnknown>(items[i]);
    ServerModule().Lock();
  }
  ~EnumArray() {
    ComPtr<IUnknown>* held = Items();
    for (ULONG i = 0; i < count_; ++i) held[i].~ComPtr<IUnknown>();
    ServerModule().Unlock();
  }
  static void Destroy(EnumArray* self) {
    self->~EnumArray();
    ::operator delete(static_cast<void*>(self));
  }

  ComPtr<IUnknown>* Items() { return reinterpret_cast<ComPtr<IUnknown>*>(this + 1); }
  ULONG Count() const { return count_; }
  ULONG Remaining() const { return position_ < Count() ? Count() - position_ : 0; }

  std::atomic<ULONG> refs_{0};
  const IID iid_;
  const ULONG count_;
  ULONG position_;
};

}  // namespace

ComPtr<IEnumUnknown> CreateEnumArray(const IID& iid, std::span<IUnknown* const> items) {
  if (items.size() > std::numeric_limits<ULONG>::max()) throw ComError(E_OUTOFMEMORY);
  return EnumArray::Make(iid, items, 0);
}

}  // namespace ov
