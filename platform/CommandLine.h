#pragma once
// The process's command line as one text, as Windows hands it to a program: each argument
// quoted when it holds a blank. The program's main sets it from argv.

void SetCommandLineFromArgs(int argc, const char *const *argv);
const char *GetCommandLineA();
