#pragma once
// How tightly a face's surface bends: the radius of its bend, sampled inside
// its (u, v) box. A turned side much longer than its radius (a pin) has an
// extent of its length but bends round its radius, and a drawing made to
// its extent alone cuts across it.
namespace ov::topology {

class Face;

// The median, over a grid of points inside the face's (u, v) box, of the
// tighter of the radii the surface bends with along u and along v there
// (a chord between neighbouring points over the angle between their
// normals); the box its loops span for a face given none. HUGE_VAL where
// the face bends nowhere it is sampled (a plane), or has no (u, v) box,
// points or normals to sample.
double BendRadiusOf(Face& face);

}  // namespace ov::topology
