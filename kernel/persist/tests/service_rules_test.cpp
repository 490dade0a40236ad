// When the service accepts a call: modes, the schema rule, nesting, and the
// checks on ids and failures that keep a bad stream or a careless object from
// producing a graph that cannot be read back.
#include <gtest/gtest.h>

#include "persist_fixture.h"
#include "platform/storage.h"
#include "scripted_object.h"

namespace {

using namespace ov::persist::testing;
using ov::ComObject;
using ov::ComPtr;
using ov::testing::MemoryStream;

class ServiceRules : public PersistServers {
 protected:
  ComPtr<IOVPersist> Persist() {
    ComPtr<IOVPersist> persist;
    EXPECT_EQ(service_.As(persist), S_OK);
    return persist;
  }
  HRESULT SaveScripted(std::function<HRESULT(IOVPersist*)> onSave, Bytes* bytes = nullptr) {
    auto root = ScriptedObject::Make();
    root->onSave = std::move(onSave);
    Bytes written;
    HRESULT hr = SaveToBytes(root->Identity(), written);
    if (bytes) *bytes = written;
    return hr;
  }
  HRESULT LoadScripted(const Bytes& bytes, std::function<HRESULT(IOVPersist*)> onLoad) {
    auto root = ScriptedObject::Make();
    root->onLoad = std::move(onLoad);
    auto stream = ComObject<MemoryStream>::Create(bytes);
    return service_->Load(stream.get(), root->Identity());
  }
  // A graph of one scripted root whose body is its schema and one I4.
  static Bytes OneValueGraph(std::int32_t value) {
    return Concat({kMagic, NewRef(0, CLSID_TestBag), I32(4), {0x03, 0x00}, I32(value)});
  }
};

TEST_F(ServiceRules, ValueCallsOutsideTheirModeAnswerEFail) {
  auto persist = Persist();
  Var value = Var::I4(1);
  Var out;
  LONG schema = 0;
  // Idle.
  EXPECT_EQ(persist->Write(nullptr, value.v), E_FAIL);
  EXPECT_EQ(persist->SetSchema(1), E_FAIL);
  EXPECT_EQ(persist->Read(nullptr, &out.v), E_FAIL);
  EXPECT_EQ(persist->GetSchema(&schema), E_FAIL);
  // Saving: no reading.
  EXPECT_EQ(SaveScripted([&](IOVPersist* p) {
              EXPECT_EQ(p->Read(nullptr, &out.v), E_FAIL);
              EXPECT_EQ(p->GetSchema(&schema), E_FAIL);
              return p->SetSchema(1);
            }),
            S_OK);
  // Loading: no writing.
  EXPECT_EQ(LoadScripted(OneValueGraph(5), [&](IOVPersist* p) {
              EXPECT_EQ(p->SetSchema(1), E_FAIL);
              EXPECT_EQ(p->Write(nullptr, value.v), E_FAIL);
              EXPECT_EQ(p->GetSchema(&schema), S_OK);
              return p->Read(nullptr, &out.v);
            }),
            S_OK);
  EXPECT_EQ(schema, 4);
  EXPECT_EQ(out.v.vt, VT_I4);
  EXPECT_EQ(out.v.lVal, 5);
}

TEST_F(ServiceRules, WriteBeforeSetSchemaIsRefusedAndWritesNothing) {
  Bytes bytes;
  Var value = Var::I4(3);
  EXPECT_EQ(SaveScripted(
                [&](IOVPersist* p) {
                  EXPECT_EQ(p->Write(nullptr, value.v), E_FAIL);
                  return S_OK;
                },
                &bytes),
            E_FAIL);
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag)}));
}

// The reader takes a body's first i32 for its schema, so a body must set it
// exactly once for its values to be read back at all.
TEST_F(ServiceRules, ABodyMustSetItsSchemaExactlyOnce) {
  for (LONG calls : {0, 2, 3}) {
    auto root = Node(CLSID_TestBag, 1);
    AppendI4(root.get(), 1);
    root->SetSchemaCalls(calls);
    root->SetIgnoreFailures(TRUE);
    Bytes bytes;
    EXPECT_EQ(SaveToBytes(root.get(), bytes), E_FAIL) << calls << " calls";
  }
  HRESULT second = S_OK;
  Bytes bytes;
  EXPECT_EQ(SaveScripted(
                [&](IOVPersist* p) {
                  p->SetSchema(1);
                  second = p->SetSchema(2);
                  return S_OK;
                },
                &bytes),
            E_FAIL);
  EXPECT_EQ(second, E_FAIL);
  EXPECT_EQ(bytes, Concat({kMagic, NewRef(0, CLSID_TestBag), I32(1)})) << "the refused call writes nothing";
}

TEST_F(ServiceRules, AFailedValueFailsTheSaveEvenWhenTheObjectGoesOn) {
  std::u16string tooLong(65535, u'x');
  const std::function<Var()> values[] = {
      [] { return Var(); },  // VT_EMPTY: its type word is written, then it fails
      [&] {
        Var v;
        v.v.vt = VT_BSTR;
        v.v.bstrVal = SysAllocString(tooLong.c_str());
        return v;
      },
      [] {
        Var v;
        v.v.vt = VT_ARRAY | VT_I4;  // no SAFEARRAY
        return v;
      },
  };
  for (const auto& make : values) {
    Var bad = make();
    HRESULT writeResult = S_OK;
    Var good = Var::I4(1);
    HRESULT saveResult = SaveScripted([&](IOVPersist* p) {
      p->SetSchema(1);
      writeResult = p->Write(nullptr, bad.v);
      p->Write(nullptr, good.v);
      return S_OK;
    });
    EXPECT_TRUE(FAILED(writeResult));
    EXPECT_EQ(saveResult, writeResult);
  }
}

TEST_F(ServiceRules, AnObjectsSaveFailureIsTheSavesResult) {
  auto root = Node();
  root->SetSaveResult(E_ABORT);
  Bytes bytes;
  EXPECT_EQ(SaveToBytes(root.get(), bytes), E_ABORT);
  root->SetSaveResult(S_FALSE);
  EXPECT_EQ(SaveToBytes(root.get(), bytes), S_OK) << "a success code other than S_OK does not stop the save";
}

TEST_F(ServiceRules, ASaveOrLoadStartedFromInsideAnotherIsRefused) {
  auto other = Node();
  HRESULT nestedSave = S_OK;
  HRESULT nestedLoad = S_OK;
  Var value = Var::I4(6);
  Bytes bytes;
  EXPECT_EQ(SaveScripted(
                [&](IOVPersist* p) {
                  auto stream = ComObject<MemoryStream>::Create();
                  nestedSave = service_->Save(stream.get(), other.get());
                  nestedLoad = service_->Load(stream.get(), other.get());
                  p->SetSchema(4);
                  return p->Write(nullptr, value.v);
                },
                &bytes),
            S_OK);
  EXPECT_EQ(nestedSave, E_FAIL);
  EXPECT_EQ(nestedLoad, E_FAIL);
  EXPECT_EQ(bytes, OneValueGraph(6)) << "the outer save goes on undisturbed";

  Var out;
  EXPECT_EQ(LoadScripted(bytes,
                         [&](IOVPersist* p) {
                           auto stream = ComObject<MemoryStream>::Create(bytes);
                           nestedLoad = service_->Load(stream.get(), other.get());
                           nestedSave = service_->SaveToStream(stream.get(), other.get());
                           return p->Read(nullptr, &out.v);
                         }),
            S_OK);
  EXPECT_EQ(nestedLoad, E_FAIL);
  EXPECT_EQ(nestedSave, E_FAIL);
  EXPECT_EQ(out.v.lVal, 6);
}

TEST_F(ServiceRules, LoadWithoutARootAnswersEPointer) {
  auto stream = ComObject<MemoryStream>::Create(OneValueGraph(1));
  EXPECT_EQ(service_->Load(stream.get(), nullptr), E_POINTER);
  EXPECT_EQ(stream->position(), 0u);
}

TEST_F(ServiceRules, SaveAndLoadNeedAStream) {
  auto root = Node();
  auto notAStream = Node();
  EXPECT_EQ(service_->Save(nullptr, root.get()), E_FAIL);
  EXPECT_EQ(service_->Save(notAStream.get(), root.get()), E_FAIL);
  EXPECT_EQ(service_->Load(notAStream.get(), root.get()), E_FAIL);
}

// The writer numbers objects in order of first reference, so a reference may
// only name a known object or the next one; anything else is a corrupt
// stream, and must not make the reader allocate for it.
TEST_F(ServiceRules, AReferenceBeyondTheNextFreeIdFailsTheLoad) {
  const std::int32_t ids[] = {2, 5, 0x7FFFFFFF, -2, static_cast<std::int32_t>(0x80000000)};
  for (std::int32_t id : ids) {
    auto root = Node();
    const Bytes bytes = Concat({kMagic, NewRef(0, CLSID_TestBag), I32(1), {0x03, 0x00}, I32(1), {0x0D, 0x00},
                                NewRef(id, CLSID_TestBag), I32(1), {0x03, 0x00}, I32(0)});
    EXPECT_EQ(LoadBytes(bytes, root.get()), E_FAIL) << id;
    LONG count = -1;
    root->Count(&count);
    EXPECT_EQ(count, 0);
  }
}

TEST_F(ServiceRules, AfterAFailedLoadTheNextStartsFromAnEmptyTable) {
  auto source = Node(CLSID_TestBag, 1);
  Append(source.get(), Node(CLSID_TestBag, 2).get());
  const Bytes bytes = Saved(source.get());

  auto first = Node();
  EXPECT_EQ(LoadBytes(Bytes(bytes.begin(), bytes.end() - 1), first.get()), E_FAIL);
  auto second = Node();
  ASSERT_EQ(LoadBytes(bytes, second.get()), S_OK);
  ComPtr<ITestNode> child;
  ASSERT_EQ(ObjectAt(second.get(), 0).As(child), S_OK);
  LONG schema = 0;
  child->GetSchema(&schema);
  EXPECT_EQ(schema, 2);
  EXPECT_NE(ObjectAt(first.get(), 0).get(), ObjectAt(second.get(), 0).get());
}

// The service keeps its tables' memory from one save to the next: whatever the
// save before (a large graph, one that failed half-way), the next writes the
// same bytes as a new service would, and holds none of the earlier objects.
TEST_F(ServiceRules, ASaveAfterOthersWritesWhatAFreshServiceWrites) {
  // A root listing count members, each referring to an earlier one; with
  // repeats, every third element is the first member again.
  auto MakeGraph = [&](LONG count, bool repeats) {
    auto root = Node(CLSID_TestBag, 1);
    Var list;
    list.v.vt = VT_ARRAY | VT_UNKNOWN;
    list.v.parray = SafeArrayCreateVector(VT_UNKNOWN, 0, static_cast<ULONG>(count));
    auto** items = static_cast<IUnknown**>(list.v.parray->pvData);
    for (LONG i = 0; i < count; ++i) {
      auto member = Node(CLSID_TestBag, i);
      if (i > 0) Append(member.get(), items[i / 2]);
      items[i] = repeats && i % 3 == 0 && i > 0 ? items[0] : static_cast<IUnknown*>(member.get());
      items[i]->AddRef();
    }
    root->Append(list.v);
    return root;
  };
  auto References = [](IUnknown* object) {
    const ULONG count = object->AddRef() - 1;
    object->Release();
    return count;
  };
  auto large = MakeGraph(5'000, false);
  auto small = MakeGraph(40, true);
  ComPtr<IOVPersistB> fresh;
  ASSERT_EQ(CoCreateInstance(CLSID_OVPersist, nullptr, CLSCTX_INPROC_SERVER, IID_IOVPersistB, fresh.PutVoid()), S_OK);
  auto expected = ComObject<MemoryStream>::Create();
  ASSERT_EQ(fresh->Save(expected.get(), small.get()), S_OK);
  const ULONG largeReferences = References(large.get());

  Saved(large.get());
  auto failing = ComObject<MemoryStream>::Create();
  failing->FailAfterBytes(1'000, STG_E_MEDIUMFULL);
  EXPECT_TRUE(FAILED(service_->Save(failing.get(), large.get())));
  EXPECT_EQ(Saved(small.get()), expected->bytes());
  EXPECT_EQ(References(large.get()), largeReferences) << "the service holds no object of an earlier save";
}

// A value that failed part-way leaves the stream out of step, so the load fails
// even when the object ignores the failure and returns S_OK.
TEST_F(ServiceRules, AFailedReadFailsTheLoadEvenWhenTheObjectGoesOn) {
  HRESULT firstRead = S_OK;
  HRESULT secondRead = S_OK;
  const Bytes bytes = Concat({kMagic, NewRef(0, CLSID_TestBag), I32(4), {0x00, 0x00}, {0x03, 0x00}, I32(1)});
  EXPECT_EQ(LoadScripted(bytes,
                         [&](IOVPersist* p) {
                           Var out;
                           firstRead = p->Read(nullptr, &out.v);
                           secondRead = p->Read(nullptr, &out.v);
                           return S_OK;
                         }),
            E_FAIL);
  EXPECT_EQ(firstRead, E_FAIL);
  EXPECT_EQ(secondRead, E_FAIL) << "nothing more is read from a stream out of step";
}

TEST_F(ServiceRules, ReadClearsWhatTheVariantHeld) {
  Var out;
  out.v.vt = VT_BSTR;
  out.v.bstrVal = SysAllocString(u"old");  // the sanitizer reports it if Read drops it
  EXPECT_EQ(LoadScripted(OneValueGraph(2), [&](IOVPersist* p) { return p->Read(nullptr, &out.v); }), S_OK);
  EXPECT_EQ(out.v.vt, VT_I4);
}

TEST_F(ServiceRules, AFailingClassIdentifierWriteAnswersTheStreamsCode) {
  auto root = Node();
  struct Case {
    std::uint64_t callsFirst;
    HRESULT expected;
  };
  // Calls: the magic and the root's id as one run, the root's class
  // identifier, the root's body.
  for (const Case& c : {Case{0, E_FAIL}, Case{1, STG_E_MEDIUMFULL}, Case{2, E_FAIL}}) {
    auto stream = ComObject<MemoryStream>::Create();
    stream->FailAfterCalls(c.callsFirst, STG_E_MEDIUMFULL);
    EXPECT_EQ(service_->Save(stream.get(), root.get()), c.expected) << c.callsFirst;
  }
}

TEST_F(ServiceRules, ReadsThatReturnFewerBytesThanAskedFailTheLoad) {
  auto source = Node(CLSID_TestBag, 1);
  AppendI4(source.get(), 1);
  auto stream = ComObject<MemoryStream>::Create(Saved(source.get()));
  stream->LimitReads(2);
  auto root = Node();
  EXPECT_EQ(service_->Load(stream.get(), root.get()), E_FAIL);
}

}  // namespace
