#pragma once
// Process-unique names.

#include <string>

// "PUNC" followed by a process-wide counter, which then increases by one.
std::string MakeUniqueName();
// "PID", the decimal process id, then "_".
std::string MakeProcessPrefix();
