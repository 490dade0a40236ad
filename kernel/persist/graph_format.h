#pragma once
// The fixed words of a graph stream.
//
//   magic            u32 0x101
//   root reference   i32 0, then the root's class identifier (16 bytes)
//   bodies           one per object, in id order, back to back
//
// A reference is i32 -1 for a null pointer, the next free id followed by the
// object's class identifier the first time an object is met, and the id alone
// after that.
#include <cstdint>

namespace ov::persist {

inline constexpr std::uint32_t kGraphMagic = 0x101;
inline constexpr std::int32_t kNullReference = -1;

}  // namespace ov::persist
