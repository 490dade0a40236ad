#pragma once
// CATIA files for the import benchmarks, made by the test-file writer: each
// grows with its entity count alone, so the time per entity shows whether the
// import grows with the model or with its square. The 0/35 record shares the
// root's ring, as in files a modeller writes, and the models define no line
// thicknesses, so every entity header looks for them in vain.
#include <cstdint>
#include <vector>

namespace ov::import_bench {

using Bytes = std::vector<std::uint8_t>;

// `count` unit cubes side by side along x, each a solid of six plane patches
// bounded by four lines (millimetres).
Bytes BoxesModel(int count);

// `count` entities, points and lines taking turns.
Bytes PointsAndLinesModel(int count);

// One free bicubic surface z = s^3 + t^3 over the unit square, cut into
// `nu` x `nv` patches.
Bytes PatchSurfaceModel(int nu, int nv);

}  // namespace ov::import_bench
