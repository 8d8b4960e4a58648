/*
 * Supplies the default log function, which forwards to WriteDiagnosticLine.
 */
#include "kscore/devices/RemoteLog.h"

#include "zaf/client/Diagnostics.h"

RemoteLog DiagnosticsLog()
{
    return [](const std::string &line) { WriteDiagnosticLine(line); };
}
