/*
 * Builds small neutral geometry records for the surface tests and computes expected points with
 * Rotate. Points and directions are filled by copying a GeoVector3's three components. The larger
 * builders combine the smaller ones: Plane and Revolution set their placements through Point and
 * Direction, and Nurbs fills its grids through PoolArray and Point. A surface passes through
 * Select, with its entity code, before FaceOver or Trimmed can use it as a basis. Every array
 * comes from st_alloc, so the records are freed in bulk with the pool, not one by one.
 */
#include "surface_fixture.h"

namespace ov::kernelwriter_test {

namespace {
// Allocates count elements with st_alloc and assigns T{} to each, so pointer elements start null
// and numbers start at zero.
template <class T>
T* PoolArray(std::size_t count) {
  auto* data = static_cast<T*>(st_alloc(count * sizeof(T)));
  for (std::size_t i = 0; i < count; ++i) data[i] = T{};
  return data;
}
}  // namespace

cartesian_point* Point(const GeoVector3& p) {
  cartesian_point* point = new_cartesian_point();
  point->x = p.x;
  point->y = p.y;
  point->z = p.z;
  return point;
}

direction* Direction(const GeoVector3& d) {
  direction* result = new_direction();
  result->x = d.x;
  result->y = d.y;
  result->z = d.z;
  return result;
}

select_ref* Select(entity_code code, void* target) {
  select_ref* select = new_select_ref();
  select->code = code;
  select->target = target;
  return select;
}

curve_bounded_surface* FaceOver(select_ref* basis) {
  curve_bounded_surface* face = new_curve_bounded_surface();
  face->basis_surface = basis;
  return face;
}

plane* Plane(const GeoVector3& origin, const GeoVector3& x, const GeoVector3& z) {
  plane* result = new_plane();
  result->position = new_axis2_placement_3d();
  result->position->location = Point(origin);
  result->position->ref_direction = Direction(x);
  result->position->axis = Direction(z);
  return result;
}

surface_of_revolution* Revolution(const GeoVector3& p1, const GeoVector3& p2, const GeoVector3& a,
                                  const GeoVector3& w) {
  line* generatrix = new_line();
  generatrix->first_point = Point(p1);
  generatrix->second_point = Point(p2);
  generatrix->line_vector = new_vector();
  // The line's vector splits p2 - p1 into a unit orientation and a length. For p1 = (0,0,0) and p2
  // = (0,3,4), the orientation is (0, 0.6, 0.8) and the magnitude is 5.
  generatrix->line_vector->orientation = Direction(Normalized3(Sub3(p2, p1)));
  generatrix->line_vector->magnitude = Length3(Sub3(p2, p1));
  surface_of_revolution* result = new_surface_of_revolution();
  // The swept curve is reached through a select_ref tagged line::kCode, the same form a basis
  // takes in FaceOver and Trimmed.
  result->swept_curve = Select(line::kCode, generatrix);
  result->axis_position = new_axis1_placement();
  result->axis_position->location = Point(a);
  result->axis_position->axis = Direction(w);
  return result;
}

rectangular_trimmed_surface* Trimmed(select_ref* basis, double u1, double u2, double v1, double v2) {
  rectangular_trimmed_surface* result = new_rectangular_trimmed_surface();
  result->basis_surface = basis;
  result->u1 = u1;
  result->u2 = u2;
  result->v1 = v1;
  result->v2 = v2;
  return result;
}

nurbs_surface* Nurbs(int u_degree, int v_degree, const std::vector<std::vector<GeoVector3>>& points,
                     const std::vector<std::vector<double>>& weights, const std::vector<double>& u_knots,
                     const std::vector<int>& u_multiplicities, const std::vector<double>& v_knots,
                     const std::vector<int>& v_multiplicities) {
  nurbs_surface* s = new_nurbs_surface();
  s->u_degree = u_degree;
  s->v_degree = v_degree;
  s->u_count = static_cast<int>(points.size());
  // Reads row 0, so points must have at least one row, and v_count comes from that first row
  // alone. weights must have the same shape as points.
  s->v_count = static_cast<int>(points[0].size());
  // Each grid is an array of row pointers, and every row is a separate pool array.
  s->control_points = PoolArray<cartesian_point**>(points.size());
  s->weights = PoolArray<double*>(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    s->control_points[i] = PoolArray<cartesian_point*>(points[i].size());
    s->weights[i] = PoolArray<double>(points[i].size());
    for (std::size_t j = 0; j < points[i].size(); ++j) {
      s->control_points[i][j] = Point(points[i][j]);
      s->weights[i][j] = weights[i][j];
    }
  }
  // Stores the distinct knots and their multiplicities as parallel arrays of knots.size(), so
  // multiplicities must be at least that long. count receives the number of distinct knots.
  const auto fill = [](const std::vector<double>& knots, const std::vector<int>& multiplicities, double*& k, int*& m,
                       int& count) {
    count = static_cast<int>(knots.size());
    k = PoolArray<double>(knots.size());
    m = PoolArray<int>(knots.size());
    for (std::size_t i = 0; i < knots.size(); ++i) {
      k[i] = knots[i];
      m[i] = multiplicities[i];
    }
  };
  fill(u_knots, u_multiplicities, s->u_knots, s->u_multiplicities, s->u_knot_count);
  fill(v_knots, v_multiplicities, s->v_knots, s->v_multiplicities, s->v_knot_count);
  return s;
}

// Splits p - a into a part along w and a radial part. Only the radial part is turned, using w ×
// radial as its quarter-turn partner, so w must be of unit length. For p = (1,0,0), a = 0, w =
// (0,0,1) and angle π/2, the result is (0,1,0).
GeoVector3 Rotate(const GeoVector3& p, const GeoVector3& a, const GeoVector3& w, double angle) {
  const GeoVector3 offset = Sub3(p, a);
  const GeoVector3 along = Scale3(w, Dot3(offset, w));
  const GeoVector3 radial = Sub3(offset, along);
  const GeoVector3 turned =
      Add3(Scale3(radial, std::cos(angle)), Scale3(Cross3(w, radial), std::sin(angle)));
  return Add3(a, Add3(along, turned));
}

}  // namespace ov::kernelwriter_test
