#pragma once
// Counts the process's heap allocations: every malloc, calloc, realloc and aligned allocation
// made by anyone (operator new, SDL, its libraries), by replacing glibc's allocation entry
// points in this program with counting ones that forward to glibc's own.

#include <cstdint>

namespace pelmora::bench {

// False when the counting entry points are not in this build (a sanitizer brings its own
// allocator); Allocations() then stays 0.
bool AllocationsCounted();

// Allocations since the program started.
std::uint64_t Allocations();

}  // namespace pelmora::bench
