// OVPersistTestNodes.so: bags of values that save and load themselves through
// the persistence service (see testing/test_node.h).
#include <algorithm>
#include <span>
#include <vector>

#include "platform/class_factory.h"
#include "platform/com_module.h"
#include "platform/dispatch.h"
#include "testing/test_node.h"

namespace {

// Caps only the up-front reserve; the load loop still reads as many values as the count says.
constexpr LONG kReserveLimit = 1024;

// Values owned by a node.
class Values {
 public:
  Values() = default;
  Values(const Values&) = delete;
  Values& operator=(const Values&) = delete;
  ~Values() { Clear(); }
  void Clear() {
    // Released one by one after the list is emptied: a release may run the
    // destructor of a node that points back here.
    std::vector<VARIANT> gone;
    gone.swap(items_);
    for (VARIANT& v : gone) VariantClear(&v);
  }
  // LoadFrom commits through this: the node takes the staged values, and the old ones end up in
  // the staged list, released when that list goes.
  void Swap(Values& other) { items_.swap(other.items_); }
  std::vector<VARIANT>& items() { return items_; }

 private:
  std::vector<VARIANT> items_;
};

// Holds a node's schema and values, plus settings made through ITestNode that shape SaveTo: how
// often it sets the schema, whether it writes values at all, which result it answers, and whether
// failed service calls stop it.
class TestNodeBase : public ITestNode {
 public:
  explicit TestNodeBase(const CLSID& clsid) : classId_(clsid) {}

  // ---- ITestNode ----
  HRESULT STDMETHODCALLTYPE SetSchema(LONG schema) override {
    schema_ = schema;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetSchema(LONG* schema) override {
    if (!schema) return E_POINTER;
    *schema = schema_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Append(VARIANT value) override {
    // A deep copy, so the caller keeps its own value; when the copy fails, nothing is appended.
    VARIANT copy;
    VariantInit(&copy);
    if (HRESULT hr = VariantCopy(&copy, &value); FAILED(hr)) return hr;
    // The vector now owns the copy's contents and releases them in Values::Clear.
    values_.items().push_back(copy);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(values_.items().size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Value(LONG index, VARIANT* value) override {
    if (!value) return E_POINTER;
    // Initialised before the range check, so the caller may clear it even after E_INVALIDARG.
    VariantInit(value);
    if (index < 0 || static_cast<std::size_t>(index) >= values_.items().size()) return E_INVALIDARG;
    return VariantCopy(value, &values_.items()[index]);
  }
  HRESULT STDMETHODCALLTYPE Clear() override {
    values_.Clear();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE LoadCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = loads_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetClassId(REFCLSID clsid) override {
    classId_ = clsid;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSchemaCalls(LONG calls) override {
    schemaCalls_ = calls;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetSaveResult(HRESULT result) override {
    saveResult_ = result;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetBare(BOOL bare) override {
    bare_ = bare != FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetIgnoreFailures(BOOL ignore) override {
    ignoreFailures_ = ignore != FALSE;
    return S_OK;
  }

 protected:
  HRESULT SaveTo(IOVPersist* service) {
    if (!service) return E_POINTER;
    // A schemaCalls_ of zero or less sets no schema at all.
    for (LONG i = 0; i < schemaCalls_; ++i)
      if (HRESULT hr = service->SetSchema(schema_); FAILED(hr) && !ignoreFailures_) return hr;
    // A bare node writes only the schema, and a bare node's LoadFrom reads only the schema, so
    // saver and loader must agree.
    if (bare_) return saveResult_;
    VARIANT count;
    VariantInit(&count);
    count.vt = VT_I4;
    count.lVal = static_cast<LONG>(values_.items().size());
    // The layout is a VT_I4 count, then each value in order: two values give Write(2), Write(v0),
    // Write(v1).
    if (HRESULT hr = service->Write(nullptr, count); FAILED(hr) && !ignoreFailures_) return hr;
    for (const VARIANT& value : values_.items())
      if (HRESULT hr = service->Write(nullptr, value); FAILED(hr) && !ignoreFailures_) return hr;
    return saveResult_;
  }

  // Reads everything before changing anything, so a failed load leaves the
  // node as it was.
  void CountLoad() { ++loads_; }

  HRESULT LoadFrom(IOVPersist* service) {
    if (!service) return E_POINTER;
    // Counted before any read, so LoadCount includes loads that fail, though not a call without a
    // service.
    CountLoad();
    LONG schema = 0;
    if (HRESULT hr = service->GetSchema(&schema); FAILED(hr)) return hr;
    Values staged;
    if (!bare_) {
      VARIANT count;
      VariantInit(&count);
      if (HRESULT hr = service->Read(nullptr, &count); FAILED(hr)) return hr;
      // A count of another type, or one below zero, is refused after its VARIANT is cleared.
      if (count.vt != VT_I4 || count.lVal < 0) {
        VariantClear(&count);
        return E_FAIL;
      }
      // Room for what the count says, within reason: the count comes from the stream.
      staged.items().reserve(static_cast<std::size_t>(std::min<LONG>(count.lVal, kReserveLimit)));
      for (LONG i = 0; i < count.lVal; ++i) {
        // Placed in staged before the read, so a failing read leaves its VARIANT to be released
        // with staged.
        VARIANT& value = staged.items().emplace_back();
        VariantInit(&value);
        if (HRESULT hr = service->Read(nullptr, &value); FAILED(hr)) return hr;
      }
    }
    values_.Swap(staged);
    // The schema is taken only once every value has been read.
    schema_ = schema;
    return S_OK;
  }

  CLSID classId_;

 private:
  LONG schema_ = 0;
  Values values_;
  LONG loads_ = 0;
  LONG schemaCalls_ = 1;
  HRESULT saveResult_ = S_OK;
  bool bare_ = false;
  bool ignoreFailures_ = false;
};

// LoadResult fixes each class's load answer at compile time. A failing LoadResult is counted and
// returned without reading the service. S_FALSE is returned in place of S_OK after a full load,
// and a failure from LoadFrom itself still wins.
template <const CLSID& Clsid, HRESULT LoadResult>
class PersistBag : public TestNodeBase, public IOVPersistObject {
 public:
  OV_INTERFACE_TABLE(PersistBag, OV_INTERFACE(ITestNode), OV_INTERFACE(IOVPersistObject),
                     OV_INTERFACE(IPersist))
  PersistBag() : TestNodeBase(Clsid) {}

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = classId_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* service) override { return SaveTo(service); }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* service) override {
    if (FAILED(LoadResult)) {
      CountLoad();
      return LoadResult;
    }
    HRESULT hr = LoadFrom(service);
    return FAILED(hr) ? hr : LoadResult;
  }
};

// Persists through IOVPersistObjectD and names itself by ProgID rather than by class ID; a request
// for IDispatch answers that same interface.
class NamedBag : public TestNodeBase, public ov::NoTypeInfoDispatch<IOVPersistObjectD> {
 public:
  OV_INTERFACE_TABLE(NamedBag, OV_INTERFACE(ITestNode), OV_INTERFACE(IOVPersistObjectD),
                     OV_INTERFACE_AS(IID_IDispatch, IOVPersistObjectD))
  NamedBag() : TestNodeBase(CLSID_TestNamedBag) {}

  HRESULT STDMETHODCALLTYPE GetProgID(BSTR* result) override {
    if (!result) return E_POINTER;
    *result = SysAllocString(u"OVPersistTest.NamedBag.1");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Save(IOVPersist* service) override { return SaveTo(service); }
  HRESULT STDMETHODCALLTYPE Load(IOVPersist* service) override { return LoadFrom(service); }
};

// Answers its class ID but has no Save or Load.
class PlainNode : public TestNodeBase, public IPersist {
 public:
  OV_INTERFACE_TABLE(PlainNode, OV_INTERFACE(ITestNode), OV_INTERFACE(IPersist))
  PlainNode() : TestNodeBase(CLSID_TestPlain) {}

  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
    if (!clsid) return E_POINTER;
    *clsid = classId_;
    return S_OK;
  }
};

using Bag = PersistBag<CLSID_TestBag, S_OK>;
using BagLoadFalse = PersistBag<CLSID_TestBagLoadFalse, S_FALSE>;
using BagLoadFails = PersistBag<CLSID_TestBagLoadFails, E_ABORT>;

// Builds one class's registration description: OV_TEST_NODE(CLSID_TestBag, Bag) gives
// kDescriptionBag, with ProgID OVPersistTest.Bag.1 and version-independent ProgID
// OVPersistTest.Bag.
#define OV_TEST_NODE(cls, name)                                                                 \
  constexpr ov::ClassDescription kDescription##name{.clsid = &cls,                             \
                                                    .description = #name " Class",             \
                                                    .progId = "OVPersistTest." #name ".1",     \
                                                    .independentProgId = "OVPersistTest." #name};
OV_TEST_NODE(CLSID_TestBag, Bag)
OV_TEST_NODE(CLSID_TestBagLoadFalse, BagLoadFalse)
OV_TEST_NODE(CLSID_TestBagLoadFails, BagLoadFails)
OV_TEST_NODE(CLSID_TestNamedBag, NamedBag)
OV_TEST_NODE(CLSID_TestPlain, Plain)
#undef OV_TEST_NODE

const ov::ClassEntry kClasses[] = {
    ov::MakeClassEntry<Bag>(kDescriptionBag),           ov::MakeClassEntry<BagLoadFalse>(kDescriptionBagLoadFalse),
    ov::MakeClassEntry<BagLoadFails>(kDescriptionBagLoadFails), ov::MakeClassEntry<NamedBag>(kDescriptionNamedBag),
    ov::MakeClassEntry<PlainNode>(kDescriptionPlain),
};

}  // namespace

// Built on the first call, from the class table above.
ov::ComModule& ov::ServerModule() {
  static ComModule module(kClasses, nullptr, &kClasses);
  return module;
}

OV_SERVER_EXPORTS(ov::ServerModule())
