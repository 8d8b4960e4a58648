#pragma once

// Counts every global operator new of the benchmark program, so a benchmark can report the heap
// allocations its measured work makes.
long AllocationCount();
