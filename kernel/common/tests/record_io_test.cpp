#include "kernel/record_io.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "kernel/persist_interfaces.h"
#include "platform/com_object.h"
#include "platform/com_ptr.h"
#include "platform/dispatch.h"

namespace ov {
namespace {

struct Token : IUnknown {
  OV_INTERFACE_TABLE(Token, OV_INTERFACE(IUnknown))
};

ULONG References(IUnknown* object) {
  object->AddRef();
  return object->Release();
}

// Keeps the objects of every list written to it, as they stand during the
// write, and may write a record of its own from inside a write, as a service
// that saves another object in the middle of a record would.
class ListPersist : public NoTypeInfoDispatch<IOVPersist> {
 public:
  OV_INTERFACE_TABLE(ListPersist, OV_INTERFACE(IOVPersist), OV_INTERFACE_AS(IID_IDispatch, IOVPersist))

  HRESULT STDMETHODCALLTYPE Write(BSTR, VARIANT data) override {
    if (data.vt != (VT_ARRAY | VT_UNKNOWN) || !data.parray) return E_INVALIDARG;
    const std::size_t at = lists.size();
    lists.emplace_back();
    if (inside) {
      auto nested = std::move(inside);
      inside = nullptr;
      nested(*this);
    }
    // Read only after any write inside: the list must still be this one's.
    LONG lower = 0, upper = -1;
    if (FAILED(SafeArrayGetLBound(data.parray, 1, &lower)) || FAILED(SafeArrayGetUBound(data.parray, 1, &upper)))
      return E_FAIL;
    for (LONG i = lower; i <= upper; ++i) {
      IUnknown* item = nullptr;
      if (FAILED(SafeArrayGetElement(data.parray, &i, &item))) return E_FAIL;
      lists[at].push_back(item);
      if (item) item->Release();  // SafeArrayGetElement answered it counted
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSchema(LONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE Read(BSTR, VARIANT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetSchema(LONG*) override { return E_NOTIMPL; }

  std::vector<std::vector<IUnknown*>> lists;
  std::function<void(IOVPersist&)> inside;
};

TEST(RecordWriterList, EveryListIsWrittenWholeAndInOrderWhateverCameBefore) {
  std::vector<ComPtr<ComObject<Token>>> tokens;
  for (int i = 0; i < 40; ++i) tokens.push_back(ComObject<Token>::Create());
  auto pointers = [&](std::size_t first, std::size_t count) {
    std::vector<IUnknown*> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(tokens[first + i].get());
    return out;
  };
  // Long after short, short after long (no item of the longer one shows), empty after both, one with a null.
  const std::vector<std::vector<IUnknown*>> cases = {
      pointers(0, 3), pointers(3, 30), pointers(5, 2), {}, pointers(0, 40), {tokens[1].get(), nullptr, tokens[2].get()},
  };
  auto persist = ComObject<ListPersist>::Create();
  for (const auto& items : cases) RecordWriter(*persist.get()).List(items);
  ASSERT_EQ(persist->lists.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(persist->lists[i], cases[i]) << "list " << i;
  for (const auto& token : tokens) EXPECT_EQ(References(token.get()), 1u);
}

TEST(RecordWriterList, AListWrittenInsideAnotherLeavesTheOuterOneAsItWas) {
  std::vector<ComPtr<ComObject<Token>>> tokens;
  for (int i = 0; i < 6; ++i) tokens.push_back(ComObject<Token>::Create());
  const std::vector<IUnknown*> outer = {tokens[0].get(), tokens[1].get(), tokens[2].get()};
  const std::vector<IUnknown*> inner = {tokens[3].get(), tokens[4].get(), tokens[5].get(), tokens[0].get()};
  auto persist = ComObject<ListPersist>::Create();
  persist->inside = [&](IOVPersist& same) { RecordWriter(same).List(inner); };
  RecordWriter(*persist.get()).List(outer);
  ASSERT_EQ(persist->lists.size(), 2u);
  EXPECT_EQ(persist->lists[0], outer);
  EXPECT_EQ(persist->lists[1], inner);
  // And the next list after them is lent as before.
  RecordWriter(*persist.get()).List(inner);
  ASSERT_EQ(persist->lists.size(), 3u);
  EXPECT_EQ(persist->lists[2], inner);
  for (const auto& token : tokens) EXPECT_EQ(References(token.get()), 1u);
}

// A write that fails gives the list back all the same.
class RefusingPersist : public ListPersist {
 public:
  HRESULT STDMETHODCALLTYPE Write(BSTR label, VARIANT data) override {
    if (refuse) return E_FAIL;
    return ListPersist::Write(label, data);
  }
  bool refuse = true;
};

TEST(RecordWriterList, AFailedWriteRaisesAndTheNextListIsWritten) {
  auto token = ComObject<Token>::Create();
  std::vector<IUnknown*> items = {token.get(), token.get()};
  auto persist = ComObject<RefusingPersist>::Create();
  EXPECT_THROW(RecordWriter(*persist.get()).List(items), ComError);
  persist->refuse = false;
  RecordWriter(*persist.get()).List(items);
  ASSERT_EQ(persist->lists.size(), 1u);
  EXPECT_EQ(persist->lists[0], items);
  EXPECT_EQ(References(token.get()), 1u);
}

}  // namespace
}  // namespace ov
