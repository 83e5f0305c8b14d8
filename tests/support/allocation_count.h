#pragma once
// Counts the program's heap allocations (every operator new) between a start and a stop, for
// tests that a settled frame allocates nothing. A test program that uses it compiles
// allocation_count.cpp among its own sources (it replaces operator new for the whole program).

namespace lrtest {

// False under the sanitizers, which bring their own allocator: there nothing is counted.
bool AllocationsCounted();
void StartCountingAllocations();
// The operator new calls since the start.
long StopCountingAllocations();

}  // namespace lrtest
