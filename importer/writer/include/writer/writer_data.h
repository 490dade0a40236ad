#pragma once
// The B-spline arrays handed to a writer. The records and their arrays live
// in the toolkit's pool; whoever makes one frees it after the writer call
// returns, so a writer copies what it keeps.
namespace ov {

struct curve_data {
  double* points = nullptr;  // point count x stride doubles
  double* knots = nullptr;   // full knot vector, every knot by its multiplicity
  int rational = 0;          // 0 non-rational, 1 rational, else the stride itself
  int double_count = 0;      // point count x stride
  int knot_count = 0;        // point count + degree + 1
};

struct surface_data {
  int u_degree = 0;
  int v_degree = 0;
  int u_point_count = 0;
  int v_point_count = 0;
  double* points = nullptr;  // u running fastest: point (i, j) is the (j n_u + i)-th
  double* u_knots = nullptr;
  double* v_knots = nullptr;
  int rational = 0;          // as for curve_data
  int double_count = 0;      // n_u x n_v x stride
  int u_knot_count = 0;      // n_u + u degree + 1
  int v_knot_count = 0;      // n_v + v degree + 1
  double u_min = 0.0;
  double v_min = 0.0;
  double u_max = 0.0;
  double v_max = 0.0;
};

// Doubles per point for a dimension of 2 or 3: the dimension, one more for
// the weight when rational is 1, and rational itself for any value above 1.
// 0 for a negative rational.
int curve_data_stride(int dimension, int rational);

// A record with both arrays, zeroed, the counts filled. Null when a count or
// the degree is negative, the rational value is negative, a size overflows
// or the pool refuses; nothing is left allocated then.
curve_data* new_curve_data_3d(int point_count, int degree, int rational);
curve_data* new_curve_data_2d(int point_count, int degree, int rational);
// Frees both arrays and the record; null accepted.
void free_curve_data(curve_data* data);

// A record with its three arrays, zeroed, the counts filled; the parameter
// range is the caller's. Null on the same grounds as new_curve_data_3d.
surface_data* new_surface_data(int u_point_count, int v_point_count, int u_degree, int v_degree,
                               int rational);
// Frees the three arrays and the record; null accepted.
void free_surface_data(surface_data* data);

}  // namespace ov
