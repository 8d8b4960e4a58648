#pragma once
// The lighting core's entry. The platform's loader runs it when the host's extension manager loads the
// library (the framework is published by then) and again when the library is freed.

#include "platform/Types.h"

// Attach (1): the client library's module entry registers the start-up list's class objects, then the
// model's class objects that a show's reader needs are made sure of, and (in a program with the window
// layer's application) the hot-key windows are installed. Detach (0) closes the splash and takes the
// hot-key windows away; any other reason goes to the client library's entry alone. TRUE for every reason and
// every outcome: the entry never fails a load.
BOOL KSCoreDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The library's entry as the platform's loader finds it (kLibraryEntryName).
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason,
                                                               LPVOID reserved);
