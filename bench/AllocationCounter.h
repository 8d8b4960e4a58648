#pragma once

// Counts every global operator new of the program it is linked into, so a benchmark can report the heap
// allocations its measured work makes and a test can prove that a real-time path makes none.
long AllocationCount();
// The allocations the calling thread has made, unaffected by other threads of the program.
long ThreadAllocationCount();
