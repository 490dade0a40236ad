#pragma once
// Marks memory a pool holds but has not handed out, so that the address
// sanitizer reports a read or write of it as it would of freed memory. Without
// the sanitizer both calls are nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define OV_ASAN_POISONING 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OV_ASAN_POISONING 1
#endif
#endif

#if defined(OV_ASAN_POISONING)
#include <sanitizer/asan_interface.h>
#endif

namespace ov {

inline void PoisonRegion([[maybe_unused]] const volatile void* at, [[maybe_unused]] std::size_t bytes) {
#if defined(OV_ASAN_POISONING)
  ASAN_POISON_MEMORY_REGION(at, bytes);
#endif
}

inline void UnpoisonRegion([[maybe_unused]] const volatile void* at, [[maybe_unused]] std::size_t bytes) {
#if defined(OV_ASAN_POISONING)
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#endif
}

}  // namespace ov
