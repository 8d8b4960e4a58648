#pragma once
// The module's diagnostics text stream. Every module that links the client library has its own
// copy of this state. A line is written as:
//     DiagLock lock;
//     BootLogStream() << "text" << std::ends;
//     WriteBootLog(BootLogBuffer());
// or in one call with WriteDiagnosticLine.

#include "platform/CriticalSection.h"

#include <ostream>

// Rewound stream over the module's 4096-character buffer; its error state is cleared.
std::ostream &BootLogStream();
// The buffer behind BootLogStream: the line written since the last rewind, NUL-terminated.
const char *BootLogBuffer();
// Hands one line to the host's boot log when the host has published one; else nothing.
void WriteBootLog(const char *line);
// The module's diagnostics lock, held from BootLogStream until the line is written.
CRITICAL_SECTION &DiagnosticsLock();

class DiagLock
{
public:
    DiagLock() { EnterCriticalSection(&DiagnosticsLock()); }
    ~DiagLock() { LeaveCriticalSection(&DiagnosticsLock()); }
    DiagLock(const DiagLock &) = delete;
    DiagLock &operator=(const DiagLock &) = delete;
};

// Composes one line from the pieces under the diagnostics lock and writes it to the boot log.
template <class... Pieces> void WriteDiagnosticLine(const Pieces &...pieces)
{
    DiagLock lock;
    std::ostream &s = BootLogStream();
    (s << ... << pieces);
    s << std::ends;
    WriteBootLog(BootLogBuffer());
}
