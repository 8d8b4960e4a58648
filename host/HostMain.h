#pragma once
// The life of the host process after the framework is bound: the single-instance rule, the boot
// log, the framework's initialisation, the one event loop and the shut-down in reverse order.

// Answers the process's exit code.
int OwlMain(int argc, char **argv);

class SingleInstance;
// The run function of the first instance; answers the event loop's result.
int RunApplication(SingleInstance &instance);
