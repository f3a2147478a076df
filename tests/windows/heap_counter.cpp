// The heap counter on Windows, where the C allocator cannot be replaced in a static program:
// operator new and every allocation SDL and its libraries make through SDL_malloc are counted.
#include "heap_counter.h"

#include <windows.h>
#include <psapi.h>

#include <SDL.h>

#include <cstdlib>
#include <new>

namespace {

void* CountedMalloc(std::size_t size) {
  pelmora::test::CountAllocation();
  return std::malloc(size);
}
void* CountedCalloc(std::size_t count, std::size_t size) {
  pelmora::test::CountAllocation();
  return std::calloc(count, size);
}
void* CountedRealloc(void* pointer, std::size_t size) {
  pelmora::test::CountAllocation();
  return std::realloc(pointer, size);
}

// Before main, so that SDL's every allocation goes through the counting functions; they hand
// over to the same C allocator SDL would use, so memory from before is freed alike.
[[maybe_unused]] const int kSdlHooked = SDL_SetMemoryFunctions(CountedMalloc, CountedCalloc, CountedRealloc, std::free);

void* New(std::size_t size) {
  pelmora::test::CountAllocation();
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return New(size); }
void* operator new[](std::size_t size) { return New(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  pelmora::test::CountAllocation();
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  pelmora::test::CountAllocation();
  return std::malloc(size != 0 ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace pelmora::test {

// The process's private memory: the heap and whatever else it commits.
std::size_t HeapBytesInUse() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters)) {
    return 0;
  }
  return counters.PrivateUsage;
}

long ResidentKilobytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long>(counters.WorkingSetSize / 1024);
}

}  // namespace pelmora::test
