// OVVertex: its point and its owner edge.
#include "vertex.h"

#include "drawing_tear_off.h"
#include "edge.h"

namespace ov::topology {

Vertex::~Vertex() { Retire(); }

HRESULT Vertex::QueryInterfaceBeyondTable(REFIID riid, void** ppv) {
  // Anything but E_NOINTERFACE from the persist tear-off is the answer, whether success or a real
  // failure; only an interface it does not know goes on to the drawing tear-offs.
  if (const HRESULT hr = QueryPersistTearOff(*this, riid, ppv); hr != E_NOINTERFACE) return hr;
  return QueryDrawingTearOff(*this, riid, ppv);
}

HRESULT Vertex::GetGeometry(IOVDMPoint** pPoint) {
  return ComBoundary([&] { HandOut(pPoint, point_.get()); });
}

HRESULT Vertex::SetGeometry(IOVDMPoint* Geometry) {
  return ComBoundary([&] { point_ = GeometryToHold<IOVDMPoint>(Geometry, E_INVALIDARG); });
}

HRESULT Vertex::SetOwner(IOVEdge* pMate) {
  return ComBoundary([&] { owner_.Set(EntityOf<Edge>(pMate)); });
}

// Accepts any argument, even null, and changes nothing.
HRESULT Vertex::SetGeometry2(double*) { return S_OK; }

bool Vertex::Position(GeoVector3& position) const {
  double xyz[3];
  // When this returns false, position keeps whatever value it had.
  if (!point_ || FAILED(point_->GetPointData(xyz))) return false;
  position = {xyz[0], xyz[1], xyz[2]};
  return true;
}

Edge* Vertex::Owner() const { return owner_.get(); }

}  // namespace ov::topology
