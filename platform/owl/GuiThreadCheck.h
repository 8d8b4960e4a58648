#pragma once
// Calls that only the GUI thread may make (SendMessage) report a call from any other thread loudly: a
// line on stderr, then the handler. The default handler stops a debug build (an assertion); a release
// build goes on with the call's failure result. Tests put their own handler in to see the report.

#include "platform/Types.h"

// The call's name and the message it carried.
using WrongThreadHandler = void (*)(const char *call, UINT message);

// Installs a handler (nullptr: the default one); answers the one it replaces.
WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler);

// True on the thread the application runs on (false when there is no application yet).
bool OnGuiThread();

// Writes the line and calls the handler.
void ReportWrongThread(const char *call, UINT message);
