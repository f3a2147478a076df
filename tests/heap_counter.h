#pragma once
// Counts heap allocations of the whole process and measures the heap in use, in a test
// program that links heap_counter.cpp.
//
// In a plain build the C allocator is replaced (malloc and its relatives go to glibc's own
// after counting; operator new goes through malloc). Under AddressSanitizer, which owns the
// allocator, its allocation hook counts instead. Either way every thread is counted: the
// loop's, and the audio thread that mixes the shot sound.

#include <cstddef>

namespace pelmora::test {

// Allocations counted since the last ResetHeapCount(); counting is on only between
// StartHeapCount() and StopHeapCount().
void StartHeapCount();
void StopHeapCount();
void ResetHeapCount();
long HeapAllocations();

// For each system's allocator hooks (heap_counter.cpp in tests/<system>/): one allocation.
void CountAllocation();

// Bytes of heap in use by the whole process now.
std::size_t HeapBytesInUse();
// Resident memory of the process now, kilobytes (0 when unknown).
long ResidentKilobytes();

}  // namespace pelmora::test
