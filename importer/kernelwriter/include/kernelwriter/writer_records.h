#pragma once
// The records the kernel writer keeps for the part being written: one per
// loop, coedge, edge and 2D curve, each holding its kernel object. The
// WriterRecordStore owns them all until the next part (or the writer's end)
// and keeps the loops, newest first, for the passes that finish a body.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "kernel/dm_eval.h"
#include "kernel/geometry_interfaces.h"
#include "kernel/topology_interfaces.h"
#include "platform/com_ptr.h"
#include "writer/geo_transform.h"
#include "writer/item_list.h"

namespace ov {

class WriterRecordStore;

// The head of every record: the store it belongs to and one counted kernel
// interface, released with the record.
struct KernelRecord {
  explicit KernelRecord(WriterRecordStore* owner) : store(owner) {}
  KernelRecord(const KernelRecord&) = delete;
  KernelRecord& operator=(const KernelRecord&) = delete;
  virtual ~KernelRecord() = default;

  WriterRecordStore* store;
  KernelRecord* older = nullptr;  // the store's record made before this one
};

// A 2D B-spline: knots degree + pole count + 1, poles as (u, v) pairs,
// one weight a pole, one after the other in one block: a loop's curves are
// many, and each array of its own was an allocation of its own. The block is
// in the record up to a quadratic arc's of three poles (a line's takes 10
// values), on the heap above.
struct PCurveRecord : KernelRecord {
  using KernelRecord::KernelRecord;
  ComPtr<IOVGeoNurbs2> curve;
  std::int32_t degree = 0;
  std::int32_t pole_count = 0;

  // Sizes the arrays for the degree and pole count set, their values unset.
  void SizeArrays() {
    size_ = static_cast<std::size_t>(degree) + 1 + 4 * PoleCount();
    if (size_ > kInPlace) heap_.assign(size_, 0.0);
  }
  // Lets the arrays go: after its loop is done the record keeps only its curve.
  void FreeArrays() {
    size_ = 0;
    std::vector<double>().swap(heap_);
  }
  // Each empty while the arrays are unsized or freed.
  std::span<double> knots() { return Part(0, KnotCount()); }
  std::span<double> poles() { return Part(KnotCount(), 2 * PoleCount()); }
  std::span<double> weights() { return Part(KnotCount() + 2 * PoleCount(), PoleCount()); }
  std::span<const double> knots() const { return const_cast<PCurveRecord*>(this)->knots(); }
  std::span<const double> poles() const { return const_cast<PCurveRecord*>(this)->poles(); }
  std::span<const double> weights() const { return const_cast<PCurveRecord*>(this)->weights(); }

 private:
  static constexpr std::size_t kInPlace = 16;

  std::size_t PoleCount() const { return static_cast<std::size_t>(pole_count); }
  std::size_t KnotCount() const { return static_cast<std::size_t>(degree) + PoleCount() + 1; }
  std::span<double> Part(std::size_t at, std::size_t count) {
    if (size_ == 0) return {};
    return std::span<double>(size_ > kInPlace ? heap_.data() : in_place_.data(), size_).subspan(at, count);
  }

  std::array<double, kInPlace> in_place_;
  std::vector<double> heap_;
  std::size_t size_ = 0;
};

struct EdgeRecord : KernelRecord {
  using KernelRecord::KernelRecord;
  ComPtr<IOVEdge> edge;  // made when the body ends
  GeoVector3 start_point;
  GeoVector3 end_point;
  ComPtr<DMCurve3Eval> curve;
  double range_start = 0.0;
  double range_end = 1.0;
  bool fill_in = false;  // a straight piece closing a loop's junction
};

struct CoedgeRecord : KernelRecord {
  using KernelRecord::KernelRecord;
  ComPtr<IOVHEdge> hedge;
  PCurveRecord* pcurve = nullptr;  // own_pcurve, once it is made
  EdgeRecord* edge = nullptr;      // own_edge, once it is made
  std::int32_t curve_number = -1;  // CATIA entity number of the 3D curve
  // The coedge's 2D curve and edge, made with it: a loop's records are many,
  // and a record of their own each was an allocation of its own.
  PCurveRecord own_pcurve{store};
  EdgeRecord own_edge{store};
};

struct LoopRecord : KernelRecord {
  using KernelRecord::KernelRecord;
  ComPtr<IOVLoop> loop;
  ItemList<CoedgeRecord> coedges;  // in the order the curves were added
  std::uint8_t made_by_create_surface = 0;
  std::uint8_t split_parameter = 0;
  std::uint8_t periodic_kind = 0;
  std::uint8_t first_loop = 0;
  std::uint8_t has_transforms = 0;
  GeoTransform2 first_transform;
  GeoTransform2 second_transform;
  double tolerance = -1.0;
};

class WriterRecordStore {
 public:
  WriterRecordStore() = default;
  WriterRecordStore(const WriterRecordStore&) = delete;
  WriterRecordStore& operator=(const WriterRecordStore&) = delete;
  ~WriterRecordStore() { Clear(); }

  // A new record of type R, owned by the store. A failed allocation leaves
  // the store as it was. The store chains its records through the records
  // themselves, newest first, and places them one after another in blocks
  // it keeps from part to part: a record an allocation was a few dozen a solid.
  template <class R>
  R* Make() {
    static_assert(sizeof(R) <= kBlockBytes && alignof(R) <= alignof(std::max_align_t));
    R* record = new (Room(sizeof(R), alignof(R))) R(this);
    record->older = newest_;
    newest_ = record;
    return record;
  }
  // A loop record, also put at the head of the loop list.
  LoopRecord* MakeLoop();

  // The loops, newest first.
  const ItemList<LoopRecord>& loops() const { return loops_; }

  // Forgets the loops and destroys every record; keeps up to kKeptBlocks of
  // their blocks for the next part's.
  void Clear() noexcept;

 private:
  static constexpr std::size_t kBlockBytes = 16384;
  static constexpr std::size_t kKeptBlocks = 8;

  // size bytes at the alignment, after the last record placed.
  void* Room(std::size_t size, std::size_t alignment);

  KernelRecord* newest_ = nullptr;
  ItemList<LoopRecord> loops_;
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::size_t block_ = 0;  // the block records are placed in
  std::size_t used_ = 0;   // its bytes taken
};

}  // namespace ov
