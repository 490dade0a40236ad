// The array enumerator. Its count, position and items are 32-bit as the
// interface's arguments are; a Skip past the end saturates rather than wraps,
// so a huge skip cannot bring the position back into the array.
#include "kernel/enum_array.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <vector>

#include "platform/com_error.h"
#include "platform/com_module.h"

namespace ov {

namespace {

class EnumArray final : public IEnumUnknown {
 public:
  EnumArray(const IID& iid, std::vector<ComPtr<IUnknown>> items, ULONG position)
      : iid_(iid), items_(std::move(items)), position_(position) {
    ServerModule().Lock();
  }
  ~EnumArray() { ServerModule().Unlock(); }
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
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Next(ULONG celt, IUnknown** rgelt, ULONG* pceltFetched) override {
    const ULONG n = std::min<ULONG>(celt, Remaining());
    if (rgelt)
      for (ULONG i = 0; i < n; ++i) rgelt[i] = items_[position_ + i].CopyOut();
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
      *ppenum = Make(iid_, items_, position_).Detach();
    });
  }

  static ComPtr<IEnumUnknown> Make(const IID& iid, std::vector<ComPtr<IUnknown>> items, ULONG position) {
    auto* made = new EnumArray(iid, std::move(items), position);
    made->refs_.store(1, std::memory_order_relaxed);
    return ComPtr<IEnumUnknown>::Attach(made);
  }

 private:
  ULONG Count() const { return static_cast<ULONG>(items_.size()); }
  ULONG Remaining() const { return position_ < Count() ? Count() - position_ : 0; }

  std::atomic<ULONG> refs_{0};
  const IID iid_;
  const std::vector<ComPtr<IUnknown>> items_;
  ULONG position_;
};

}  // namespace

ComPtr<IEnumUnknown> CreateEnumArray(const IID& iid, std::span<IUnknown* const> items) {
  if (items.size() > std::numeric_limits<ULONG>::max()) throw ComError(E_OUTOFMEMORY);
  std::vector<ComPtr<IUnknown>> held(items.begin(), items.end());
  return EnumArray::Make(iid, std::move(held), 0);
}

}  // namespace ov
