/*
 * Keeps one command line text for the whole process, joined from argv and handed out as a pointer
 * that holds only until the text is next set.
 */
#include "platform/CommandLine.h"

#include <string>

namespace {
std::string &commandLine()
{
    static std::string line;
    return line;
}
} // namespace

void SetCommandLineFromArgs(int argc, const char *const *argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i)
    {
        std::string arg = argv[i] ? argv[i] : "";
        if (i > 0)
            line += ' ';
        // An empty argument is written as "" so that it still shows.
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos)
            line += '"' + arg + '"';
        else
            line += arg;
    }
    commandLine() = line;
}

const char *GetCommandLineA()
{
    return commandLine().c_str();
}
