// AddressSpaceLimit: `ulimit -v` for a test's child process, so that allocations beyond a budget
// fail as they would on a small machine. AddressSanitizer reserves terabytes of address space
// for itself, so sanitizer builds cannot be limited this way: canLimitAddressSpace() is false
// there.
#pragma once

#include <cstddef>

bool canLimitAddressSpace();

// Limits the calling process to the address space it uses now plus `budget` bytes. Call it in a
// child (ChildProcess) only; false where it cannot be done or is not enforced.
bool limitAddressSpace(std::size_t budget);
