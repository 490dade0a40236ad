// Preloaded into a program (LD_PRELOAD), counts its calls that allocate heap
// memory (malloc, calloc, realloc, the aligned forms; operator new comes
// through malloc) and the bytes they ask for, and at its exit writes
// "CALLS BYTES" to the file named by OV_ALLOCATION_COUNT_FILE. The C
// library's own entry points do the work, so nothing is looked up while the
// first allocations are made.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* block);
}

namespace {

std::atomic<unsigned long long> g_calls{0};
std::atomic<unsigned long long> g_bytes{0};

void Count(std::size_t bytes) {
  g_calls.fetch_add(1, std::memory_order_relaxed);
  g_bytes.fetch_add(bytes, std::memory_order_relaxed);
}

// Written with the system's calls alone: the C library's streams may be gone.
__attribute__((destructor)) void Report() {
  const char* path = std::getenv("OV_ALLOCATION_COUNT_FILE");
  if (path == nullptr || *path == '\0') return;
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%llu %llu\n", g_calls.load(), g_bytes.load());
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0 || length <= 0) return;
  const ssize_t written = ::write(fd, text, static_cast<std::size_t>(length));
  (void)written;
  ::close(fd);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void* malloc(std::size_t size) {
  Count(size);
  return __libc_malloc(size);
}

__attribute__((visibility("default"))) void* calloc(std::size_t count, std::size_t size) {
  Count(count * size);
  return __libc_calloc(count, size);
}

// A realloc that frees (size 0) allocates nothing; any other may move the block.
__attribute__((visibility("default"))) void* realloc(void* block, std::size_t size) {
  if (size != 0) Count(size);
  return __libc_realloc(block, size);
}

__attribute__((visibility("default"))) void free(void* block) { __libc_free(block); }

__attribute__((visibility("default"))) void* memalign(std::size_t alignment, std::size_t size) {
  Count(size);
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) void* aligned_alloc(std::size_t alignment, std::size_t size) {
  Count(size);
  return __libc_memalign(alignment, size);
}

__attribute__((visibility("default"))) int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
  Count(size);
  void* made = __libc_memalign(alignment, size);
  if (made == nullptr) return ENOMEM;
  *block = made;
  return 0;
}

}  // extern "C"
