#pragma once
// OVLoop: one boundary of a face, a ring of half-edges entered at its first one.
//
// The loop holds its members: every half-edge whose owner it is, and its first
// half-edge, each counted once however often it was added. The ring links only
// serve navigation, so re-adding, removing, moving a half-edge between loops
// and rings linked past AddSubTopo can neither leak a half-edge nor release it
// twice, and a loaded loop holds its whole ring.
#include <vector>

#include "entity.h"
#include "entity_persist.h"
#include "platform/com_object.h"
#include "platform/slab_pool.h"

namespace ov::topology {

class Face;
class HalfEdge;

class Loop : public Entity,
             public DualInterface<IOVLoop>,
             public DMRenderable,
             public DMBoundingBox,
             public DMLoopTopology,
             public EntityPersist<Loop> {
 public:
  OV_INTERFACE_TABLE(Loop, OV_INTERFACE(IOVLoop), OV_INTERFACE_AS(IID_IDispatch, IOVLoop),
                     OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(DMRenderable), OV_INTERFACE(DMBoundingBox),
                     OV_INTERFACE(DMLoopTopology),
                     OV_INTERFACE(IPersist), OV_INTERFACE(IOVPersistObject), OV_INTERFACE(IOVTopologyEntity))
  static constexpr EntityKind kKind = EntityKind::Loop;
  static const CLSID& ClassId() { return CLSID_OVLoop; }
  EntityKind STDMETHODCALLTYPE Kind() override { return kKind; }

  Loop() = default;
  ~Loop();

  // IOVLoop
  HRESULT STDMETHODCALLTYPE AddSubTopo(IOVHEdge* SubTopo) override;
  HRESULT STDMETHODCALLTYPE RemoveSubTopo(IOVHEdge* SubTopo) override;

  // DMLoopTopology (navigation.cpp)
  HRESULT STDMETHODCALLTYPE EnumCoedges(DMCoedgeEnum** coedges) override;
  HRESULT STDMETHODCALLTYPE EnumEdges(DMEdgeEnum** edges) override;
  HRESULT STDMETHODCALLTYPE GetFace(DMFaceTopology** face) override;
  HRESULT STDMETHODCALLTYPE Reserved4(BYTE* value) override;
  HRESULT STDMETHODCALLTYPE GetBox(double* minCorner, double* maxCorner) override;

  // DMRenderable, DMBoundingBox (rendering and boxes)
  HRESULT STDMETHODCALLTYPE Render(LONG flags, IUnknown* renderer) override;
  HRESULT STDMETHODCALLTYPE GetBox(LONG flags, double* box) override;

  // Record (topology_records.cpp)
  void SaveFields(RecordWriter& writer);
  RecordCommit LoadFields(RecordReader& reader);

  Face* Owner() const;
  HalfEdge* First() const;
  void SetOwnerLink(Face* owner);

  // Reverses the ring: every half-edge swaps its previous and next links and
  // is negated as a 2D curve; the first half-edge stays first.
  void NegateLoop();

  // A loaded half-edge names its owner loop: it moves from its former owner's
  // members into the new owner's.
  static void Rehome(HalfEdge* halfEdge, Loop* newOwner);

  // The number of half-edges the loop holds (tests of the membership rules).
  std::size_t MemberCount() const { return members_.size(); }

 private:
  void SetFirst(HalfEdge* first);
  // Holds or lets go of h so that the members stay those of the class comment.
  void Resync(HalfEdge* h);

  Link<Face> owner_;
  Link<HalfEdge> first_;
  // Ordered by address: a loop's half-edges are made one after another and
  // mostly added in that order, so a new member lands at or near the end. In
  // the shared pool: a model's loops hold a few members each, and a heap
  // block each (three calls as it grew to four) was 16 bytes of header more.
  std::vector<Ref<HalfEdge>, PoolAllocator<Ref<HalfEdge>>> members_;
};

}  // namespace ov::topology
