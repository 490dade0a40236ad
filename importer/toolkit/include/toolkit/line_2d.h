#pragma once
// Lines of the XY plane: coefficients, intersections and distances. Points are
// (x, y) pairs of doubles.
namespace ov {

// 1: the vertical line x = *a (b = 0); 2: the horizontal line y = *b (a = 0);
// 0: y = a x + b.
int line_coefficients_2d(const double p1[2], const double p2[2], double* a, double* b);
// The crossing of line p1 p2 with line p3 p4: 0 with (x, y), or -1 for
// parallel lines (slopes within 1e-5).
int intersect_lines_2d(double* x, double* y, const double p1[2], const double p2[2], const double p3[2],
                       const double p4[2]);
// a x + b y + c = 0 through p1 and p2 with b = -1 (a = 0 for a vertical chord).
void line_through_points_2d(const double p1[2], const double p2[2], double* a, double* b, double* c);
double line_distance_2d(const double point[2], double a, double b, double c);
double point_line_distance_2d(const double point[2], const double p1[2], const double p2[2]);
// The distance from p1 to p2, negative when p2 lies before p1 (by x, then y).
double signed_distance_2d(const double p1[2], const double p2[2]);
// The centre of the arc of the given angle (degrees) over the chord p1 p2 in
// the XY plane, on the right of p1 -> p2. 0 when found (the centre is written
// and described on standard output), 1 otherwise.
int arc_centre_from_chord(double centre[3], const double p1[2], const double p2[2], double angle);

}  // namespace ov
