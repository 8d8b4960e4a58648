#pragma once
// The media extension's entry. The platform's loader runs it when the host's extension manager loads the
// library (between the object factory's begin and end of the extension) and again when the library is
// freed.

#include "platform/Types.h"

// Attach (1): the client library's module entry, then the class objects of the media cue, the media output
// view, the media document and the media executor are registered with the framework's object factory, and
// a cue's properties open the cue sheet with the pages of its type. Any other reason goes to the client
// library's entry alone. TRUE for every reason.
BOOL TrovixDllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);
