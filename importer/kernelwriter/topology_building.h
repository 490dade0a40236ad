#pragma once
// What the kernel writer's face, loop and body operations share: half-edges
// made into a loop, the straight coedges of fill-ins and box loops, the kernel
// 2D curve of a PCurveRecord, positions read back through the D&M interfaces,
// and the labelling step that hangs a CATIA entity number on a face,
// half-edge or edge. Every kernel call is checked as kernel_calls.h says.
#include <cstdint>

#include "kernel/geo_vector.h"
#include "kernelwriter/kernel_calls.h"
#include "kernelwriter/writer_records.h"
#include "toolkit/entity_header.h"

namespace ov {

// ---- surfaces ----------------------------------------------------------------

// The face's own surface evaluation (its (u, v) box, the rest forwarded to
// its surface); null when the face answers none.
ComPtr<DMSurfaceEval> FaceSurfaceEval(IUnknown* face);
// The surface point at uv.
GeoVector3 SurfacePointAt(DMSurfaceEval* surface, const GeoVector2& uv);
// The surface parameters of point.
GeoVector2 SurfaceParamsOf(DMSurfaceEval* surface, const GeoVector3& point);

// ---- half-edges and coedge records -------------------------------------------

// A new half-edge, added to loop (it becomes the loop's entry half-edge).
ComPtr<IOVHEdge> AddHalfEdge(IOVLoop* loop);

// The ends of the half-edge ring of the loop being built (the writer's own
// first and last half-edge).
struct HalfEdgeRing {
  ComPtr<IOVHEdge>& first;
  ComPtr<IOVHEdge>& last;

  // Chains hedge after the last one (or makes it the first); it becomes the last.
  void Chain(const ComPtr<IOVHEdge>& hedge);
};

// A coedge record (no half-edge yet, in no loop) with a straight degree 1 2D
// curve from a to b and an edge record without curve whose ends are the
// surface points at a and b, marked a fill-in; all three belong to the store.
CoedgeRecord* MakeLineCoedge(WriterRecordStore& store, DMSurfaceEval* surface, const GeoVector2& a,
                             const GeoVector2& b);

GeoVector2 FirstPole(const PCurveRecord& pcurve);
GeoVector2 LastPole(const PCurveRecord& pcurve);
void SetFirstPole(PCurveRecord& pcurve, const GeoVector2& p);
void SetLastPole(PCurveRecord& pcurve, const GeoVector2& p);

// Makes the record's OVGeoNurbs2 (rational, open), gives it to the half-edge
// with the range of the record's knots.
void GivePCurve(PCurveRecord& pcurve, IOVHEdge* hedge);
// Frees the record's arrays: after its loop is done it keeps only its curve.
void FreePCurveArrays(PCurveRecord& pcurve);

// ---- positions ---------------------------------------------------------------

GeoVector3 VertexPosition(DMVertexTopology* vertex);
// The positions of an edge's start and end vertex (the edge as any interface).
GeoVector3 EdgeStartPoint(IUnknown* edge);
GeoVector3 EdgeEndPoint(IUnknown* edge);
// Whether the half-edge runs against its edge.
bool IsReversed(IUnknown* hedge);

// ---- labels ------------------------------------------------------------------

// The CATIA entity number of a neutral entity: its record's own number, else
// the one its select carries; -1 for none.
std::int32_t SourceNumber(const select_ref* entity);

// Hangs number on the entity: the label attribute already in its list gets
// the new number, otherwise a new one is appended. An entity without an
// attribute list gets nothing.
void LabelEntity(IUnknown* entity, std::int32_t number);

}  // namespace ov
