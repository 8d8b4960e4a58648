#pragma once
// The program's heap in transparent huge pages.
//
// The fixture library's first use makes tens of thousands of small objects, a hundred megabytes and more.
// Taken four kilobytes at a time, every page is a fault of its own, and where faults are dear (a virtual
// machine) those faults cost the user more than making the objects does. The C library hands its heap out
// in huge pages when its `glibc.malloc.hugetlb` setting asks for it; the setting is read only as a process
// starts, so a program that wants it starts itself once more with it, before anything else has run.

#include <string>

// The setting added to GLIBC_TUNABLES.
inline constexpr const char *kHugePageHeapTunable = "glibc.malloc.hugetlb=1";

// GLIBC_TUNABLES as the restart sets it, from what it holds now (null: not set): the setting added, or
// nothing when the process needs no restart (the setting, or another value of it, is there already).
std::string HugePageHeapTunables(const char *current);

// Starts the program again with the setting, as the same process (its id, arguments, open files and
// environment otherwise kept), when the system offers huge pages, the heap is the C library's (not a
// sanitizer's) and the setting is not there yet. Returns when the program goes on as it is.
void RestartWithHugePageHeap(char **argv);
