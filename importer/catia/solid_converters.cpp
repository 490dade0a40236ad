// Solids, skins and type-35 records as lists of faces.
#include <cstdio>
#include <vector>

#include "catia/conversion.h"
#include "catia/interrogation.h"
#include "catia/inventory.h"
#include "catia/model_load.h"
#include "conversion_support.h"
#include "toolkit/entity_release.h"
#include "toolkit/report_files.h"
#include "toolkit/vx_format.h"

namespace ov::catia {
namespace {

// The members of an owner in order, up to the last flag, a zero member or an
// error (then *failed is set); at most one step per directory entry.
std::vector<int> walk_members(int owner, bool* failed) {
  // The walk is ordered: each member found becomes current for the next call.
  std::vector<int> members;
  int current = 0;
  // The guard bounds the walk at entry_count() steps, so member links that loop back still end.
  for (int guard = 0; guard < entry_count(); ++guard) {
    int next = 0, last = 0, error = 0;
    next_member(nullptr, &owner, &current, &next, &last, &error);
    if (error) {
      if (failed) *failed = true;
      break;
    }
    // A zero member ends the walk without setting *failed.
    if (next == 0) break;
    members.push_back(next);
    if (last) break;
    current = next;
  }
  return members;
}

int item_type(int source) {
  const inventory* inv = current_inventory();
  // -1 when there is no inventory or source falls outside it (for example source equal to count),
  // so the type checks of the callers fail and are logged.
  if (!inv || source < 0 || static_cast<unsigned>(source) >= inv->count) return -1;
  return inv->items[source].type;
}

int* pool_list(const std::vector<int>& values) {
  // The vector's contents are copied into a pool array, which outlives the local vector the
  // callers build.
  int* list = detail::pool_array<int>(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) list[i] = values[i];
  return list;
}

}  // namespace

namespace detail {

// The faces of a solid, body after body; messages for bodies that fail.
std::vector<int> solid_faces(int solid, int* bodies_found) {
  // Without a failure flag, an error in the solid's own member list only shortens the body list,
  // and no message is written.
  const std::vector<int> bodies = walk_members(solid, nullptr);
  if (bodies_found) *bodies_found = static_cast<int>(bodies.size());
  std::vector<int> faces;
  for (std::size_t b = 0; b < bodies.size(); ++b) {
    bool failed = false;
    const std::vector<int> body = walk_members(bodies[b], &failed);
    // Faces found before a body's error are kept; only the message marks that body as failed.
    faces.insert(faces.end(), body.begin(), body.end());
    if (failed)
      write_reader_log_line(vx_format("Error in body #%d of solid #%d", static_cast<int>(b + 1), solid).c_str());
  }
  return faces;
}

}  // namespace detail

// Returns the face count, or 0 with *faces null. With flag 0 the inventory type must be 16 or 17;
// any other flag skips the check. The header is filled before the bodies are walked, so it is
// filled even when the solid later yields nothing.
int convert_catia_solid(int source, int** faces, entity_header* header, int flag) {
  *faces = nullptr;
  const int number = source_entity(source, flag);
  if (flag == 0) {
    const int type = item_type(source);
    if (type != 16 && type != 17) {
      write_reader_log_line(
          vx_format("\nERROR Entitie  %ld Not Solid ( Type 17 ) but type %d", static_cast<long>(number), type).c_str());
      return 0;
    }
  }
  fill_header_from_catia(number, header);
  int bodies = 0;
  const std::vector<int> list = detail::solid_faces(number, &bodies);
  // The body count separates a solid with no bodies from one whose bodies hold no faces, and each
  // case gets its own warning.
  if (bodies == 0) {
    write_reader_log_line(
        vx_format("WARNING : No body found in solid number %d ( may be a Mok-Up Solid )", number).c_str());
    return 0;
  }
  if (list.empty()) {
    write_reader_log_line(vx_format("WARNING : No face found in solid number %d", number).c_str());
    return 0;
  }
  *faces = pool_list(list);
  return static_cast<int>(list.size());
}

int convert_catia_skin(int source, int** faces, int flag) {
  *faces = nullptr;
  const int number = source_entity(source, flag);
  // A wrong type returns 1 with *faces still null; a skin with no members returns 0.
  if (flag == 0 && item_type(source) != 13) {
    write_reader_log_line(vx_format("\nErreur de type skin sur l'entite %d \n", number).c_str());
    return 1;
  }
  const std::vector<int> list = walk_members(number, nullptr);
  if (list.empty()) {
    vx_fprintf(stderr, "WARNING : No face found in skin number %d\n", number);
    return 0;
  }
  *faces = pool_list(list);
  return static_cast<int>(list.size());
}

// Returns 0 when built, -1 on a wrong type with flag 0, and -2 when there are no bodies.
int convert_catia_skin_d(int source, representation_map* target, int flag) {
  const int number = source_entity(source, flag);
  if (flag == 0 && item_type(source) != 35) {
    write_reader_log_line(vx_format("\nErreur de type skinD sur l'entite %d \n", number).c_str());
    return -1;
  }
  const std::vector<int> bodies = walk_members(number, nullptr);
  if (bodies.empty()) {
    vx_fprintf(stderr, "WARNING : No Body found in skin number %ld\n", static_cast<long>(number));
    return -2;
  }
  // The item array holds every face of the shown bodies, however many their
  // attributes announce.
  std::vector<int> faces;
  for (const int body : bodies) {
    int show = 0, second = 0, colour = 0, zero = 0, thickness = 0, line_type = 0, error = 0;
    graphic_attributes(nullptr, &body, &show, &second, &colour, &zero, &thickness, &line_type, &error);
    // Hidden bodies, and bodies whose attributes cannot be read, add no faces.
    if (error || !show) continue;
    const std::vector<int> body_faces = walk_members(body, nullptr);
    faces.insert(faces.end(), body_faces.begin(), body_faces.end());
  }
  target->kind = representation_map::kCode;
  target->head.source_number = number;
  // item_count grows as each select is stored, so it ends equal to the number of faces the array
  // was sized for.
  target->item_count = 0;
  target->items = detail::pool_array<select_ref*>(faces.size());
  for (const int face : faces) {
    select_ref* select = new_select_ref();
    auto* f = new_curve_bounded_surface();
    // Each face is converted into its own new bounded surface, with flag 1.
    convert_catia_face(face, f, 1);
    select->code = curve_bounded_surface::kCode;
    select->target = f;
    target->items[target->item_count++] = select;
  }
  return 0;
}

}  // namespace ov::catia
