// OVPart::DumpGeometries: a text listing of the part's surfaces for people
// looking at a part, one line per surface and one line of data for planes,
// cylinders and cones. The surface pointer is written in the stream's own
// pointer notation; it only tells entries apart.
#include <cstdio>
#include <fstream>
#include <string>

#include "kernel/dm_eval.h"
#include "part.h"

namespace ov::part {

namespace {

// One coordinate with 8 decimals, trailing zeros and then a trailing point
// removed: 1.5 gives "1.5", 2.0 gives "2".
std::string FormatCoordinate(double value) {
  char text[352];
  std::snprintf(text, sizeof text, "%*.*f", 0, 8, value);
  std::string result = text;
  while (!result.empty() && result.back() == '0') result.pop_back();
  if (!result.empty() && result.back() == '.') result.pop_back();
  return result;
}

std::string FormatVector(const double v[3]) {
  return FormatCoordinate(v[0]) + " " + FormatCoordinate(v[1]) + " " + FormatCoordinate(v[2]);
}

const char* KindName(const GUID& kind) {
  if (kind == IID_DMCylinderData) return " Cylinder";
  if (kind == IID_DMPlaneData) return " Plane";
  if (kind == IID_DMConeData) return " Cone";
  if (kind == IID_DMBSplineSurfaceData) return " BSplineSurface";
  return " Unknown";
}

void WriteData(std::ostream& out, DMSurfaceEval& surface, const GUID& kind) {
  double point[3]{}, axis[3]{}, radius = 0.0, halfAngle = 0.0;
  BYTE flag = 0;
  if (kind == IID_DMCylinderData) {
    ComPtr<DMCylinderData> data;
    if (FAILED(surface.QueryInterface(data.Put())) || FAILED(data->GetCylinderData(point, axis, &radius))) return;
    out << FormatVector(point) << ' ' << FormatVector(axis) << ' ' << radius << '\n' << std::flush;
  } else if (kind == IID_DMPlaneData) {
    ComPtr<DMPlaneData> data;
    if (FAILED(surface.QueryInterface(data.Put())) || FAILED(data->GetPlaneData(point, axis))) return;
    out << FormatVector(point) << ' ' << FormatVector(axis) << '\n' << std::flush;
  } else if (kind == IID_DMConeData) {
    ComPtr<DMConeData> data;
    if (FAILED(surface.QueryInterface(data.Put())) ||
        FAILED(data->GetConeData(point, axis, &radius, &halfAngle, &flag)))
      return;
    out << FormatVector(point) << ' ' << FormatVector(axis) << ' ' << radius << ' ' << halfAngle << ' '
        << static_cast<char>(flag) << '\n'
        << std::flush;
  }
}

}  // namespace

// A file that cannot be created is reported as E_FAIL.
HRESULT Part::DumpGeometries(BSTR fileName) {
  return ComBoundary([&] {
    std::ofstream out(BstrUtf8(fileName), std::ios::out | std::ios::trunc);
    if (!out) throw ComError(E_FAIL);
    for (const ComPtr<IUnknown>& geometry : geometry_) {
      ComPtr<DMSurfaceEval> surface;
      if (FAILED(geometry.As(surface))) continue;
      GUID kind{};
      surface->GetTypeIID(&kind);
      out << names_.NameOf(geometry.get()) << ' ' << static_cast<const void*>(surface.get()) << KindName(kind) << '\n'
          << std::flush;
      WriteData(out, *surface.get(), kind);
    }
  });
}

}  // namespace ov::part
