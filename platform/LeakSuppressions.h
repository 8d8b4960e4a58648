#pragma once
// In a build with AddressSanitizer: the leaks it is not to report, those of system libraries the
// program uses but does not own (fontconfig keeps its caches for the life of the process). Included
// by exactly one source of each program, so each program carries the list once.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
#endif
