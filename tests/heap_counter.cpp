// The count every system's heap counter keeps, and turning it on and off. Each system's own
// file (tests/<system>/heap_counter.cpp) hooks its allocator to CountAllocation().
#include "heap_counter.h"

#include <atomic>

namespace pelmora::test {
namespace {

// Constant-initialised: allocations before main() find them ready.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

}  // namespace

void CountAllocation() {
  if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

void StartHeapCount() { gCounting = true; }
void StopHeapCount() { gCounting = false; }
void ResetHeapCount() { gAllocations = 0; }
long HeapAllocations() { return gAllocations.load(); }

}  // namespace pelmora::test
