// The marker classes: they hold nothing but the change counter and only say
// what they are when asked for their interface.
#include "geometry_classes.h"
#include "geometry_object.h"
#include "platform/class_factory.h"

namespace ov::geometry {

namespace {

// One class serves every marker. It derives from GeometryObject of itself and implements the
// marker interface, with the class id given as a template argument.
template <class Marker, const CLSID& Clsid>
class MarkerClass : public GeometryObject<MarkerClass<Marker, Clsid>>, public Marker {
 public:
  OV_INTERFACE_TABLE(MarkerClass, OV_INTERFACE(Marker), OV_INTERFACE(ISupportErrorInfo), OV_INTERFACE(IPersist),
                     OV_INTERFACE(IPersistStream), OV_INTERFACE(IOVChangeCount))

  static const CLSID& ClassId() { return Clsid; }
  // A function-local static, so the span returned points at storage that outlives the call; only
  // the marker's own interface is listed.
  static std::span<const IID* const> ErrorInfoInterfaces() {
    static const IID* const list[] = {&IidOf<Marker>()};
    return list;
  }

  using Data = NoData;
  // Data is NoData, so the stream record holds only what WriteNothing writes and ReadNothing reads
  // back; the two must stay paired for a stored marker to load.
  static void WriteData(StreamRecordWriter& w, const Data& d) { WriteNothing(w, d); }
  static void ReadData(StreamRecordReader& r, Data& d) { ReadNothing(r, d); }
  Data data_;
};

using OVGeoAxis3 = MarkerClass<IOVGeoAxis3, CLSID_OVGeoAxis3>;
using COVGeoFrame3 = MarkerClass<IOVGeoFrame3, CLSID_COVGeoFrame3>;
using OVGeoLinearPattern3 = MarkerClass<IOVGeoLinearPattern3, CLSID_OVGeoLinearPattern3>;
using OVGeoArc2 = MarkerClass<IOVGeoArc2, CLSID_OVGeoArc2>;

}  // namespace

OV_GEOMETRY_FACTORY(OVGeoAxis3)
OV_GEOMETRY_FACTORY(COVGeoFrame3)
OV_GEOMETRY_FACTORY(OVGeoLinearPattern3)
OV_GEOMETRY_FACTORY(OVGeoArc2)

}  // namespace ov::geometry
