// The kernel writer's record store and vertex table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "kernelwriter/vertex_table.h"
#include "kernelwriter/writer_records.h"
#include "platform/com_object.h"

namespace ov {
namespace {

TEST(WriterRecordStoreTest, RecordsStartWithTheirDefaultsAndLoopsListNewestFirst) {
  WriterRecordStore store;
  LoopRecord* first = store.MakeLoop();
  CoedgeRecord* coedge = store.Make<CoedgeRecord>();
  EdgeRecord* edge = store.Make<EdgeRecord>();
  PCurveRecord* pcurve = store.Make<PCurveRecord>();
  LoopRecord* second = store.MakeLoop();

  EXPECT_EQ(first->store, &store);
  EXPECT_EQ(first->tolerance, -1.0);
  EXPECT_EQ(first->made_by_create_surface, 0);
  EXPECT_EQ(first->first_transform.matrix.m[0], 1.0);
  EXPECT_EQ(coedge->curve_number, -1);
  EXPECT_EQ(coedge->edge, nullptr);
  EXPECT_EQ(edge->range_start, 0.0);
  EXPECT_EQ(edge->range_end, 1.0);
  EXPECT_EQ(pcurve->pole_count, 0);

  first->coedges.PushBack(coedge);
  std::vector<LoopRecord*> loops;
  store.loops().ForEach([&](LoopRecord* loop) { loops.push_back(loop); });
  EXPECT_EQ(loops, (std::vector<LoopRecord*>{second, first}));

  store.Clear();  // destroys every record; the sanitizer checks nothing leaks
  EXPECT_TRUE(store.loops().empty());
  store.MakeLoop();  // the store is usable again
}

// Records placed in the store's blocks keep what was written to each, apart
// from the others, however many blocks a part takes; a new part reuses the
// blocks, and every record is destroyed with its part (the sanitizer checks
// that nothing leaks: the larger curves' arrays are on the heap).
TEST(WriterRecordStoreTest, ManyRecordsOfManyPartsKeepTheirValuesApart) {
  WriterRecordStore store;
  struct Case {
    const char* name;
    std::size_t loops, coedgesPerLoop;
  };
  const Case cases[] = {{"a box", 6, 4}, {"a large part", 300, 12}, {"a box again", 6, 4}, {"empty", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<LoopRecord*> made;
    std::vector<std::vector<CoedgeRecord*>> coedges;
    for (std::size_t l = 0; l < c.loops; ++l) {
      LoopRecord* loop = store.MakeLoop();
      loop->tolerance = static_cast<double>(l);
      made.push_back(loop);
      coedges.emplace_back();
      for (std::size_t k = 0; k < c.coedgesPerLoop; ++k) {
        CoedgeRecord* coedge = store.Make<CoedgeRecord>();
        coedge->curve_number = static_cast<std::int32_t>(1000 * l + k);
        coedge->own_edge.range_end = static_cast<double>(l) + static_cast<double>(k) / 100.0;
        coedge->own_pcurve.degree = 3;
        coedge->own_pcurve.pole_count = static_cast<std::int32_t>(4 + k % 3);  // above the in-place room: on the heap
        coedge->own_pcurve.SizeArrays();
        coedge->own_pcurve.knots()[0] = -static_cast<double>(l);
        loop->coedges.PushBack(coedge);
        coedges.back().push_back(coedge);
      }
    }
    std::vector<LoopRecord*> listed;
    store.loops().ForEach([&](LoopRecord* loop) { listed.push_back(loop); });
    ASSERT_EQ(listed, std::vector<LoopRecord*>(made.rbegin(), made.rend()));
    for (std::size_t l = 0; l < c.loops; ++l) {
      EXPECT_EQ(made[l]->tolerance, static_cast<double>(l));
      EXPECT_EQ(made[l]->store, &store);
      std::size_t k = 0;
      made[l]->coedges.ForEach([&](CoedgeRecord* coedge) {
        ASSERT_EQ(coedge, coedges[l][k]);
        EXPECT_EQ(coedge->curve_number, static_cast<std::int32_t>(1000 * l + k));
        EXPECT_EQ(coedge->own_edge.range_end, static_cast<double>(l) + static_cast<double>(k) / 100.0);
        EXPECT_EQ(coedge->own_pcurve.knots().size(), 3 + 4 + k % 3 + 1);
        EXPECT_EQ(coedge->own_pcurve.knots()[0], -static_cast<double>(l));
        ++k;
      });
      EXPECT_EQ(k, c.coedgesPerLoop);
    }
    store.Clear();
    EXPECT_TRUE(store.loops().empty());
  }
}

// A 2D curve's knots, poles and weights share one block, in the record for a
// line or an arc, on the heap for larger curves: each array holds what was
// written to it, as three vectors of their own would, beside the others'.
TEST(WriterRecordStoreTest, ACurvesArraysHoldTheirValuesApartInPlaceOrOnTheHeap) {
  WriterRecordStore store;
  struct Case {
    std::int32_t degree, poles;
  };
  for (const Case c : {Case{1, 2}, Case{2, 3}, Case{3, 4}, Case{5, 12}, Case{0, 1}}) {
    SCOPED_TRACE(std::to_string(c.degree) + " " + std::to_string(c.poles));
    PCurveRecord* pcurve = store.Make<PCurveRecord>();
    EXPECT_TRUE(pcurve->knots().empty() && pcurve->poles().empty() && pcurve->weights().empty());
    pcurve->degree = c.degree;
    pcurve->pole_count = c.poles;
    pcurve->SizeArrays();
    // The oracle: three vectors of distinct values.
    std::vector<double> knots, poles, weights;
    for (int i = 0; i < c.degree + c.poles + 1; ++i) knots.push_back(i);
    for (int i = 0; i < 2 * c.poles; ++i) poles.push_back(100.0 + i);
    for (int i = 0; i < c.poles; ++i) weights.push_back(1000.0 + i);
    std::copy(knots.begin(), knots.end(), pcurve->knots().begin());
    std::copy(poles.begin(), poles.end(), pcurve->poles().begin());
    std::copy(weights.begin(), weights.end(), pcurve->weights().begin());
    ASSERT_EQ(pcurve->knots().size(), knots.size());
    ASSERT_EQ(pcurve->poles().size(), poles.size());
    ASSERT_EQ(pcurve->weights().size(), weights.size());
    const PCurveRecord& read = *pcurve;
    EXPECT_EQ(std::vector<double>(read.knots().begin(), read.knots().end()), knots);
    EXPECT_EQ(std::vector<double>(read.poles().begin(), read.poles().end()), poles);
    EXPECT_EQ(std::vector<double>(read.weights().begin(), read.weights().end()), weights);
    pcurve->FreeArrays();
    EXPECT_TRUE(pcurve->knots().empty() && pcurve->poles().empty() && pcurve->weights().empty());
  }
}

// A vertex that answers nothing but its reference count is enough for the table.
class FakeVertex : public DMVertexTopology {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFaces(DMFaceEnum**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetPoint(double*) override { return E_NOTIMPL; }
  ULONG refs = 0;
};

TEST(VertexTableTest, FindsTheFirstStoredVertexNearAPoint) {
  FakeVertex a, b, c;
  {
    VertexTable table;
    EXPECT_FALSE(table.FindNear({0, 0, 0}, 1e-4));
    table.Add(ComPtr<DMVertexTopology>(&a), {0.0, 0.0, 0.0});
    table.Add(ComPtr<DMVertexTopology>(&b), {0.00005, 0.0, 0.0});
    table.Add(ComPtr<DMVertexTopology>(&c), {1.0, 1.0, 1.0});
    EXPECT_EQ(table.count(), 3);
    // Both a and b are near; a was stored first.
    EXPECT_EQ(table.FindNear({0.00004, 0.0, 0.0}, 1e-4).get(), &a);
    EXPECT_EQ(table.FindNear({0.00013, 0.0, 0.0}, 1e-4).get(), &b);
    EXPECT_EQ(table.FindNear({1.0, 1.0, 1.00009}, 1e-4).get(), &c);
    EXPECT_FALSE(table.FindNear({0.5, 0.5, 0.5}, 1e-4));
    // Another distance re-sorts the cells.
    EXPECT_EQ(table.FindNear({0.9, 0.9, 0.9}, 0.5).get(), &c);

    // A new part starts the count again; the old entries are replaced as the
    // new ones come, and the rest are released with the table.
    table.Restart();
    EXPECT_EQ(table.count(), 0);
    EXPECT_FALSE(table.FindNear({0.0, 0.0, 0.0}, 1e-4));
    table.Add(ComPtr<DMVertexTopology>(&c), {0.0, 0.0, 0.0});
    EXPECT_EQ(a.refs, 0u);
    EXPECT_EQ(table.FindNear({0.0, 0.0, 0.0}, 1e-4).get(), &c);
  }
  EXPECT_EQ(a.refs, 0u);
  EXPECT_EQ(b.refs, 0u);
  EXPECT_EQ(c.refs, 0u);
}

TEST(VertexTableTest, GrowsPastItsFirstSize) {
  FakeVertex v;
  VertexTable table;
  const int n = static_cast<int>(VertexTable::kInitialCapacity) + 50;
  for (int i = 0; i < n; ++i) table.Add(ComPtr<DMVertexTopology>(&v), {static_cast<double>(i), 0.0, 0.0});
  EXPECT_EQ(table.count(), n);
  EXPECT_EQ(table.FindNear({static_cast<double>(n - 1), 0.0, 0.0}, 1e-4).get(), &v);
  EXPECT_FALSE(table.FindNear({-5.0, 0.0, 0.0}, 1e-4));
}

// The table against a plain search over what was stored: the first entry
// below the limit nearer the point than the distance, for points crowded
// into a few cells and spread across many, distances that change (the cells
// made again), and parts that start again over the entries of the last.
TEST(VertexTableTest, FindsWhatASearchOfEveryEntryFinds) {
  struct Case {
    const char* name;
    double spread;  // of the points, about the origin
    int parts, perPart;
  };
  const Case cases[] = {
      {"crowded", 1e-3, 3, 300},
      {"spread", 0.5, 2, 2000},
      {"many small parts", 0.05, 200, 8},
  };
  const double distances[] = {1e-4, 1e-3, 0.05};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<FakeVertex> fakes(static_cast<std::size_t>(c.perPart));
    VertexTable table;
    std::uint64_t state = 12345;
    const auto draw = [&] {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<double>(state >> 11) / 9007199254740992.0;  // [0, 1)
    };
    int found = 0, asked = 0;
    for (int part = 0; part < c.parts; ++part) {
      table.Restart();
      std::vector<GeoVector3> stored;
      for (int k = 0; k < c.perPart; ++k) {
        const GeoVector3 p{(draw() - 0.5) * c.spread, (draw() - 0.5) * c.spread, (draw() - 0.5) * c.spread};
        const double distance = distances[static_cast<std::size_t>(draw() * 3)];
        const std::size_t limit = draw() < 0.2 ? static_cast<std::size_t>(draw() * static_cast<double>(k + 1)) : SIZE_MAX;
        std::size_t expected = SIZE_MAX;
        for (std::size_t i = 0; i < stored.size() && i < limit; ++i)
          if (Length3(Sub3(stored[i], p)) < distance) {
            expected = i;
            break;
          }
        const ComPtr<DMVertexTopology> near = table.FindNear(p, distance, limit);
        ++asked;
        if (expected == SIZE_MAX) {
          EXPECT_EQ(near.get(), nullptr);
        } else {
          ++found;
          EXPECT_EQ(near.get(), &fakes[expected]);
        }
        table.Add(ComPtr<DMVertexTopology>(&fakes[stored.size()]), p);
        stored.push_back(p);
      }
    }
    EXPECT_GT(found, 0);
    EXPECT_GT(asked, found);
  }
}

}  // namespace
}  // namespace ov
