#pragma once
// The vtable slot of an interface method, read from the method's member
// pointer, so tests can check slot numbers without calling anything.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace ov::testing {

// The Itanium C++ ABI (GCC and Clang on Linux) represents a pointer to a
// virtual member function as 1 + the method's byte offset in the vtable,
// followed by a this adjustment; a non-virtual one as its address (even).
// Answers -1 for a non-virtual method.
template <class C, class F>
std::ptrdiff_t VtableSlot(F C::*method) {
  struct Representation {
    std::uintptr_t pointer;
    std::ptrdiff_t adjustment;
  };
  static_assert(sizeof(method) == sizeof(Representation), "not an Itanium C++ ABI member pointer");
  const auto representation = std::bit_cast<Representation>(method);
  if ((representation.pointer & 1) == 0) return -1;
  return static_cast<std::ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

}  // namespace ov::testing
