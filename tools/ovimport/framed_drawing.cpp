#include "framed_drawing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ov::ovimport {

namespace {

using Vec = std::array<double, 3>;

Vec Minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec Cross(const Vec& a, const Vec& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const Vec& a) { return std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]); }
Vec Unit(const Vec& a) {
  const double n = Length(a);
  return {a[0] / n, a[1] / n, a[2] / n};
}

// The rotation whose columns are the eye's right, up and back (-view) as an
// axis and an angle, through its quaternion (Shepperd's choice of the
// largest term keeps it exact near half turns).
std::array<double, 4> AxisAngle(const Vec& right, const Vec& up, const Vec& back) {
  const double m[3][3] = {{right[0], up[0], back[0]}, {right[1], up[1], back[1]}, {right[2], up[2], back[2]}};
  const double trace = m[0][0] + m[1][1] + m[2][2];
  double w = 0, x = 0, y = 0, z = 0;
  if (trace > 0) {
    const double s = 2 * std::sqrt(trace + 1);
    w = s / 4, x = (m[2][1] - m[1][2]) / s, y = (m[0][2] - m[2][0]) / s, z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] >= m[1][1] && m[0][0] >= m[2][2]) {
    const double s = 2 * std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]);
    w = (m[2][1] - m[1][2]) / s, x = s / 4, y = (m[0][1] + m[1][0]) / s, z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] >= m[2][2]) {
    const double s = 2 * std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]);
    w = (m[0][2] - m[2][0]) / s, x = (m[0][1] + m[1][0]) / s, y = s / 4, z = (m[1][2] + m[2][1]) / s;
  } else {
    const double s = 2 * std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]);
    w = (m[1][0] - m[0][1]) / s, x = (m[0][2] + m[2][0]) / s, y = (m[1][2] + m[2][1]) / s, z = s / 4;
  }
  if (w < 0) w = -w, x = -x, y = -y, z = -z;
  const double sine = std::sqrt(x * x + y * y + z * z);
  if (sine < 1e-12) return {0, 0, 1, 0};
  return {x / sine, y / sine, z / sine, 2 * std::atan2(sine, w)};
}

// The bounding sphere's radius, which sizes the avatar; a box of one point
// gets a millimetre.
double Radius(const ModelBox& box) {
  const double r = Length(Minus(box.max, box.min)) / 2;
  return r > 0 && std::isfinite(r) ? r : 1e-3;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

// Each corner o (from c) is seen when its sideways parts a = o.right and
// b = o.up stay within t = tan(fov / 2) of its depth d - o.back: when
// d >= max(|a|, |b|) / t + o.back. The farthest such d over the corners, with
// a tenth of t to spare, frames the box itself, however flat or long, not
// only its sphere.
Eye FittedEye(const ModelBox& box) {
  const Vec centre{(box.min[0] + box.max[0]) / 2, (box.min[1] + box.max[1]) / 2, (box.min[2] + box.max[2]) / 2};
  const Vec back = Unit(kEyeDirection);
  const Vec right = Unit(Cross({0, 0, 1}, back));
  const Vec up = Cross(back, right);
  const double t = 0.9 * std::tan(kFieldOfView / 2);
  // A box of one point still gets a distance to stand off.
  double distance = Radius(box);
  for (int corner = 0; corner < 8; ++corner) {
    Vec o;
    for (std::size_t i = 0; i < 3; ++i) o[i] = ((corner >> i) & 1 ? box.max[i] : box.min[i]) - centre[i];
    const double side = std::max(std::abs(Dot(o, right)), std::abs(Dot(o, up)));
    distance = std::max(distance, side / t + Dot(o, back));
  }
  Eye eye;
  for (std::size_t i = 0; i < 3; ++i) eye.position[i] = centre[i] + distance * back[i];
  eye.orientation = AxisAngle(right, up, back);
  return eye;
}

std::string Frame(bool afterLineEnd, const ModelBox& box) {
  const double r = Radius(box);
  const Eye eye = FittedEye(box);
  const auto& p = eye.position;
  const auto& o = eye.orientation;
  // The avatar's size sets the viewer's near clipping plane and its speed
  // the pace of moving about: both follow the model's size.
  const std::string frame = "NavigationInfo {\n  type [\"EXAMINE\", \"ANY\"]\n  avatarSize [" + Number(r / 50) + " " +
                            Number(r / 25) + " " + Number(r / 100) + "]\n  speed " + Number(r) +
                            "\n  headlight TRUE\n}\nViewpoint {\n  position " + Number(p[0]) + " " + Number(p[1]) +
                            " " + Number(p[2]) + "\n  orientation " + Number(o[0]) + " " + Number(o[1]) + " " +
                            Number(o[2]) + " " + Number(o[3]) + "\n  fieldOfView " + Number(kFieldOfView) +
                            "\n  description \"The whole model\"\n}\n";
  return (afterLineEnd ? "" : "\n") + std::string("# Framed on the model's box by ovimport\n") + frame;
}

// After the server's text, which stays whole and first (a reader may take
// its first node for the drawing); a viewer binds the first Viewpoint and
// NavigationInfo of the file, wherever they stand, and these are the only ones.
std::string Framed(const std::string& vrml, const ModelBox& box) {
  return vrml + Frame(!vrml.empty() && vrml.back() == '\n', box);
}

// A face has three corners at least: three indices that are no -1 ending
// a face, in one coordIndex.
bool DrawsAFace(std::string_view vrml) {
  for (std::size_t at = vrml.find("coordIndex"); at != std::string::npos; at = vrml.find("coordIndex", at + 1)) {
    const std::size_t open = vrml.find('[', at);
    const std::size_t close = vrml.find(']', open);
    if (open == std::string::npos || close == std::string::npos) return false;
    int corners = 0;
    // strtol stops at the closing bracket at the latest.
    const char* p = vrml.data() + open + 1;
    const char* end = vrml.data() + close;
    while (p < end) {
      char* next = nullptr;
      const long index = std::strtol(p, &next, 10);
      if (next == p) {
        ++p;  // a separator
        continue;
      }
      if (index >= 0 && ++corners == 3) return true;
      p = next;
    }
  }
  return false;
}

}  // namespace ov::ovimport
