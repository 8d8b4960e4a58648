#pragma once
// In a build with the sanitizers, the settings every program of the project starts with. Included by
// exactly one source of each program (its main), so each program carries them once.
// - UndefinedBehaviorSanitizer stops the program at its first report, with the stack that led there,
//   so no report can pass unseen in a run that still ends well. UBSAN_OPTIONS, when set, overrides it.
// - LeakSanitizer does not report the leaks of system libraries the program uses but does not own:
//   fontconfig keeps its caches for the life of the process, and libdbus (which Qt's X platform uses
//   for accessibility and the desktop's services) a message buffer it never frees.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"), used)) const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

extern "C" __attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
#endif
