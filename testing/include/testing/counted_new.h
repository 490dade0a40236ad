#pragma once
// The bytes a program asks of operator new, counted by the replacement that
// linking ovtestingcountednew puts into it (one program per replacement:
// nothing else is counted with it).
#include <cstddef>

namespace ov::testing {

// Every byte asked of operator new so far, and every call.
std::size_t BytesAsked();
std::size_t BlocksAsked();

// The bytes and blocks make() asks for, freed or not.
struct Asked {
  std::size_t bytes;
  std::size_t blocks;
};
template <class Make>
Asked AskedBy(Make&& make) {
  const std::size_t bytes = BytesAsked();
  const std::size_t blocks = BlocksAsked();
  make();
  return {BytesAsked() - bytes, BlocksAsked() - blocks};
}

}  // namespace ov::testing
