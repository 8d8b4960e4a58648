#pragma once
// The life of the host process after the framework is bound: the single-instance rule, the boot
// log, the framework's initialisation, the one event loop and the shut-down in reverse order.

// Answers the process's exit code.
int OwlMain(int argc, char **argv);

#include <string>
#include <vector>

class SingleInstance;
// The run function of the first instance with the files of its command line; answers the event loop's
// result.
int RunApplication(SingleInstance &instance, const std::vector<std::string> &files);
