#pragma once
// Number helpers with the toolkit's own constants: stored results were made
// with them, so they are kept as they are rather than the exact values.

namespace ov {

// x * 10^n for n > 0, x * 0.1^(-n) for n <= 0.
double scale_pow10(double x, int n);
// x * 0.017453292519943278
double deg_to_rad(double x);
// x * 57.29577951308239
double rad_to_deg(double x);

// The buffer, holding value as "%ld" (a 32-bit long); room for 12 characters.
char* format_long(int value, char* buffer);
// The character count; the buffer holds value as "%d".
int format_int(int value, char* buffer);

}  // namespace ov
