/*
 * Enumerates the element records a storage held when the enumerator was made. The records live in
 * one immutable list shared by every clone, and each enumerator keeps only its own index into it.
 * Clone shares the list and copies the index, and Next, Skip and Reset move only that index, so
 * nothing done to the storage afterwards changes what is enumerated.
 */
#include "stat_enumerator.h"

#include <memory>

#include "platform/com.h"
#include "platform/com_object.h"
#include "storage_error.h"

namespace ov::stg {
namespace {

using Snapshot = std::shared_ptr<const std::vector<ElementInfo>>;

class StatEnumerator : public IEnumSTATSTG {
 public:
  OV_INTERFACE_TABLE(StatEnumerator, OV_INTERFACE(IEnumSTATSTG))

  StatEnumerator(Snapshot elements, std::size_t next) : elements_(std::move(elements)), next_(next) {}

  HRESULT STDMETHODCALLTYPE Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
    if (pceltFetched) *pceltFetched = 0;
    if (!rgelt) return STG_E_INVALIDPOINTER;
    // Without a count pointer the caller could not learn how many elements were filled, so only a
    // single element may be asked for.
    if (!pceltFetched && celt != 1) return STG_E_INVALIDPARAMETER;
    ULONG fetched = 0;
    // FillStat may throw partway. fetched and next_ go up only after an element is complete, so
    // the cleanup below frees exactly the finished names and rewinds the position by that many.
    HRESULT hr = StorageBoundary([&] {
      for (; fetched < celt && next_ < elements_->size(); ++fetched, ++next_)
        FillStat((*elements_)[next_], 0, STATFLAG_DEFAULT, rgelt[fetched]);
    });
    if (FAILED(hr)) {  // hand back nothing: free the names already filled in
      for (ULONG i = 0; i < fetched; ++i) CoTaskMemFree(rgelt[i].pwcsName);
      next_ -= fetched;
      return hr;
    }
    if (pceltFetched) *pceltFetched = fetched;
    // Asking for 5 with 3 left fetches 3 and returns S_FALSE.
    return fetched == celt ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    // next_ never passes the list's size, so left cannot wrap around. With 2 left, Skip(5) moves
    // by 2 and returns S_FALSE.
    std::size_t left = elements_->size() - next_;
    next_ += std::min<std::size_t>(celt, left);
    return celt <= left ? S_OK : S_FALSE;
  }

  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Clone(IEnumSTATSTG** ppenum) override {
    if (!ppenum) return STG_E_INVALIDPOINTER;
    *ppenum = nullptr;
    return StorageBoundary([&] { *ppenum = ComObject<StatEnumerator>::Create(elements_, next_).Detach(); });
  }

 private:
  Snapshot elements_;
  std::size_t next_;
};

}  // namespace

ComPtr<IEnumSTATSTG> MakeStatEnumerator(std::vector<ElementInfo> elements) {
  auto enumerator =
      ComObject<StatEnumerator>::Create(std::make_shared<const std::vector<ElementInfo>>(std::move(elements)), 0);
  return ComPtr<IEnumSTATSTG>(enumerator.get());
}

}  // namespace ov::stg
