/*
 * Counts every heap allocation in the process by defining the C allocation entry points here, each
 * bumping one shared atomic counter and then forwarding to glibc's internal allocator. Under an
 * address or thread sanitizer these definitions are compiled out, so the counter stays at zero and
 * AllocationsCounted reports false.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

namespace {

// Constant-initialized, so allocations made before other static constructors run are counted too.
std::atomic<std::uint64_t> allocations{0};

// Relaxed ordering is enough because only the running total is read; no other data is published
// through it.
void Count() { allocations.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

namespace pelmora::bench {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
bool AllocationsCounted() { return false; }
#else
bool AllocationsCounted() { return true; }
#endif
std::uint64_t Allocations() { return allocations.load(std::memory_order_relaxed); }

}  // namespace pelmora::bench

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// glibc's own allocator under its internal names; free and the rest stay glibc's.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

void* malloc(std::size_t size) noexcept {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  Count();
  return __libc_calloc(count, size);
}
// Counts once per call, resizes included.
void* realloc(void* pointer, std::size_t size) noexcept {
  Count();
  return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  Count();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** result, std::size_t alignment, std::size_t size) noexcept {
  // Rejects bad alignments before counting; 24, for example, fails the power-of-two test because
  // 24 & 23 is 16.
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
  Count();
  void* pointer = __libc_memalign(alignment, size);
  // On failure *result is left as it was.
  if (pointer == nullptr) return ENOMEM;
  *result = pointer;
  return 0;
}
}  // extern "C"
#endif
