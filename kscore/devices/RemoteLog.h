#pragma once
// The remote-control side reports refused peers, closed connections and failed sends through a log
// function, so tests read what was said. DiagnosticsLog writes to the module's diagnostics stream.

#include <functional>
#include <string>

using RemoteLog = std::function<void(const std::string &line)>;

RemoteLog DiagnosticsLog();
