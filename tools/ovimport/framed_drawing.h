#pragma once
// The drawing as ovimport writes it: the part server's VRML 2.0 text, as the
// server gives it, with a viewpoint and navigation fitted to the model's box
// after it, so a viewer opens on the whole model at any size (a
// viewer's defaults, made for scenes of metres, show a model of a millimetre
// as nothing: too small to see, and inside the near clipping plane).
//
// Notation: c the box's centre, r the radius of its bounding sphere, back the
// unit vector from c towards the eye, right and up the eye's other axes (up
// leaning to +z: the files' models stand on z), d the eye's distance, fov the
// viewpoint's field of view (VRML's default, 45 degrees, taken by the smaller
// side of the window).
#include <array>
#include <string>
#include <string_view>

namespace ov::ovimport {

struct ModelBox {
  std::array<double, 3> min;
  std::array<double, 3> max;
};

// The eye of a framed drawing: a VRML Viewpoint's position and orientation
// (axis x, y, z, then the angle in radians).
struct Eye {
  std::array<double, 3> position;
  std::array<double, 4> orientation;
};
inline constexpr double kFieldOfView = 0.785398;
// From the front (-y), right and above, at angles that differ for the three
// faces of a box in view: lit by the viewer's headlight, each face then
// shades differently (seen along (1, -1, 1), all three would look alike).
inline constexpr std::array<double, 3> kEyeDirection = {1, -2, 1.5};

Eye FittedEye(const ModelBox& box);

// The drawing, as it was, followed by the NavigationInfo and Viewpoint
// fitted to the box.
std::string Framed(const std::string& vrml, const ModelBox& box);
// What Framed puts after a drawing: its comment line and nodes, after a line
// end of their own unless the drawing ended with one.
std::string Frame(bool afterLineEnd, const ModelBox& box);

// Whether the drawing holds a face: an IndexedFaceSet's coordIndex with an
// index in it. A solid whose drawing holds none came out empty.
bool DrawsAFace(std::string_view vrml);

}  // namespace ov::ovimport
