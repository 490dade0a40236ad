#pragma once
// The two tolerances of a face's triangulation, lengths in the face's model
// units, as a client hands them to IOVFaceter::Triangulate and the faceter
// keeps them for its getters.
namespace ov {

struct MeshTolerances {
  // PREC_CORPS: the largest distance in space between the surface's iso lines
  // and the grid chords laid along them; it sets the density of the grid.
  double interior = 0.0;
  // PREC_BORD: the largest distance in space between a trimming curve and the
  // chords that replace it.
  double border = 0.0;
};

}  // namespace ov
