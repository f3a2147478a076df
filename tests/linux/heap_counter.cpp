/*
 * Counts heap allocations in one of two ways, chosen at compile time. Under AddressSanitizer, the
 * sanitizer's malloc hook does the counting. Otherwise the file replaces glibc's malloc family
 * with functions that count and then hand over to glibc's own __libc_ entry points. HeapBytesInUse
 * reports heap bytes held by the allocator in use, and ResidentKilobytes reports the process's
 * resident memory without allocating while doing so.
 */
#include "heap_counter.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#if defined(__SANITIZE_ADDRESS__)
// gcc announces the sanitizer with this macro, clang only through __has_feature below.
#define PELMORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELMORA_ASAN 1
#endif
#endif

#ifdef PELMORA_ASAN
// From the sanitizers' allocator interface (gcc ships no header for it).
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                              void (*freeHook)(const volatile void*));
std::size_t __sanitizer_get_current_allocated_bytes();
}
#endif

#ifdef PELMORA_ASAN

namespace {
void OnMalloc(const volatile void* /*pointer*/, std::size_t /*size*/) { pelmora::test::CountAllocation(); }
// Frees are not counted, but the install call takes both hooks.
void OnFree(const volatile void* /*pointer*/) {}
// A namespace-scope initializer, so the hooks are in place during static initialisation, before
// main.
[[maybe_unused]] const int kHooksInstalled = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
}  // namespace

#else

// glibc's allocator under its own names: the replacements below count, then hand over.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);

// Each replacement counts every call, even one that fails or asks for zero bytes.
void* malloc(std::size_t size) noexcept {
  pelmora::test::CountAllocation();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  pelmora::test::CountAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) noexcept {
  pelmora::test::CountAllocation();
  return __libc_realloc(pointer, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  pelmora::test::CountAllocation();
  return __libc_memalign(alignment, size);
}
// Forwards to memalign, so an alignment the library would reject behaves as memalign does.
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  pelmora::test::CountAllocation();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** pointer, std::size_t alignment, std::size_t size) noexcept {
  pelmora::test::CountAllocation();
  *pointer = __libc_memalign(alignment, size);
  // posix_memalign reports failure through its return value, not errno.
  constexpr int kNoMemory = 12;  // ENOMEM
  return *pointer != nullptr ? 0 : kNoMemory;
}
}

#endif

namespace pelmora::test {

std::size_t HeapBytesInUse() {
#ifdef PELMORA_ASAN
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  // uordblks is the bytes in use from the arenas, and hblkhd is the bytes in mmapped blocks; large
  // blocks live only in the second.
  return info.uordblks + info.hblkhd;
#endif
}

long ResidentKilobytes() {
  // Read with plain system calls: a FILE would allocate while the count is on.
  const int statm = ::open("/proc/self/statm", O_RDONLY);
  if (statm < 0) return 0;
  // Zero-filled, and at most 127 bytes are read, so sscanf always finds a terminator.
  char text[128] = {};
  const ssize_t length = ::read(statm, text, sizeof text - 1);
  ::close(statm);
  long pages = 0, resident = 0;
  if (length <= 0 || std::sscanf(text, "%ld %ld", &pages, &resident) != 2) return 0;
  // The second field of statm is resident pages, so 3000 pages of 4096 bytes give 3000 * 4 = 12000
  // kB.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace pelmora::test
