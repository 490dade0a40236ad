// write_catia_sample FILE: writes the tetrahedron model the add-in's tests
// import, as the bundled sample of the main job was made.
#include <cstdio>

#include "catia_samples.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: write_catia_sample FILE\n");
    return 1;
  }
  ov::addin_test::WriteBytes(argv[1], ov::addin_test::TetrahedronModel());
  return 0;
}
