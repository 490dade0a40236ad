// The kernel writer's surface construction.
#include "kernelwriter/ole_dm_writer.h"

namespace ov {

ComPtr<IOVGeoSurface3> COleDMWriter::CreateKernelSurfaceFromData(const surface_data&) const { return nullptr; }
ComPtr<IOVGeoSurface3> COleDMWriter::CreateNurbsKernelSurface(const select_ref&) const { return nullptr; }
ComPtr<IOVGeoSurface3> COleDMWriter::BuildFaceSurface(const curve_bounded_surface&) { return nullptr; }
void COleDMWriter::MatchAnalyticParameters(const select_ref&, const GeoVector3&, DMSurfaceEval*, bool& swapped,
                                           std::int32_t& split_count, GeoTransform2 transforms[2]) const {
  swapped = false;
  split_count = 1;
  transforms[0] = transforms[1] = GeoTransform2{};
}

}  // namespace ov
