// The name map against a plain list of (element, name) pairs, newest first,
// that answers every question by walking it: after each step of fixed
// sequences and of a long seeded run of inserts and removals over few names
// and elements (so that names and elements repeat, and entries leave from
// the middle of their chains), every name and element is asked, the entries
// compared in order, and each element's count of references checked.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "name_map.h"

namespace ov::part {
namespace {

// An element that only counts its references.
class Counted : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  ULONG refs = 1;  // the test's own
};

struct Oracle {
  std::vector<std::pair<IUnknown*, std::string>> entries;  // newest first

  IUnknown* Find(const std::string& name) const {
    for (const auto& [element, n] : entries)
      if (n == name) return element;
    return nullptr;
  }
  std::string NameOf(IUnknown* element) const {
    for (const auto& [e, name] : entries)
      if (e == element) return name;
    return {};
  }
  bool Remove(IUnknown* element) {
    for (auto at = entries.begin(); at != entries.end(); ++at)
      if (at->first == element) {
        entries.erase(at);
        return true;
      }
    return false;
  }
  std::size_t Holding(IUnknown* element) const {
    std::size_t count = 0;
    for (const auto& entry : entries) count += entry.first == element;
    return count;
  }
};

class NameMapAgainstList : public ::testing::Test {
 protected:
  static constexpr std::array<const char*, 4> kNames{"Instance_1", "a name longer than any short string's room", "",
                                                      "Instance_2"};

  void Insert(std::size_t element, std::size_t name) {
    map_.Insert(&elements_[element], kNames[name]);
    oracle_.entries.insert(oracle_.entries.begin(), {&elements_[element], kNames[name]});
  }
  void Remove(std::size_t element) { EXPECT_EQ(map_.Remove(&elements_[element]), oracle_.Remove(&elements_[element])); }
  void RemoveAll(std::size_t element) {
    map_.RemoveAll(&elements_[element]);
    while (oracle_.Remove(&elements_[element])) {
    }
  }

  void ExpectSame(const std::string& step) {
    SCOPED_TRACE(step);
    for (const char* name : kNames) EXPECT_EQ(map_.Find(name), oracle_.Find(name)) << "'" << name << "'";
    EXPECT_EQ(map_.Find("no such name"), nullptr);
    for (Counted& element : elements_) {
      EXPECT_EQ(map_.NameOf(&element), oracle_.NameOf(&element));
      EXPECT_EQ(element.refs, 1 + oracle_.Holding(&element)) << "one reference an entry";
    }
    ASSERT_EQ(map_.Count(), oracle_.entries.size());
    std::size_t k = 0;
    for (const NameMap::Entry& entry : map_.Entries()) {
      EXPECT_EQ(entry.element.get(), oracle_.entries[k].first) << "entry " << k;
      EXPECT_EQ(entry.name, oracle_.entries[k].second) << "entry " << k;
      ++k;
    }
  }

  std::array<Counted, 3> elements_;
  Oracle oracle_;
  NameMap map_;
};

TEST_F(NameMapAgainstList, RepeatedNamesAndElementsLeaveInAnyOrder) {
  ExpectSame("empty");
  EXPECT_FALSE(map_.Remove(&elements_[0])) << "nothing to remove";
  Insert(0, 0);
  Insert(1, 0);  // the same name, newer
  Insert(0, 1);  // the same element, newer
  Insert(2, 2);  // the empty name
  Insert(1, 0);  // the same pair again
  ExpectSame("inserted");
  Remove(0);  // the element's newest entry: its older one answers again
  ExpectSame("newest of element 0 removed");
  Remove(1);  // the name's newest entry: the older one of the name answers
  ExpectSame("newest of element 1 removed");
  Insert(2, 0);
  Insert(0, 0);
  Remove(1);  // an entry in the middle of the name's chain
  ExpectSame("middle of a chain removed");
  RemoveAll(0);
  ExpectSame("element 0 gone");
  map_.Clear();
  oracle_.entries.clear();
  ExpectSame("cleared");
  Insert(1, 3);
  ExpectSame("inserted after clearing");
}

TEST_F(NameMapAgainstList, ALongRunOfInsertsAndRemovalsAgrees) {
  std::mt19937 random(2026);
  for (int step = 0; step < 2000; ++step) {
    const std::size_t element = random() % elements_.size();
    switch (random() % 5) {
      case 0:
      case 1:
      case 2:
        Insert(element, random() % kNames.size());
        break;
      case 3:
        Remove(element);
        break;
      default:
        if (random() % 8 == 0) RemoveAll(element);
        break;
    }
    ExpectSame("step " + std::to_string(step));
    if (HasFailure()) return;
  }
  EXPECT_GT(map_.Count(), 0u) << "the run ends with entries to compare";
}

}  // namespace
}  // namespace ov::part
