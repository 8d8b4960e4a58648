#pragma once
// Walking the files named on the command line: tokens split at blanks or double quotes, the
// program's own path skipped, each remaining token looked up in the file system.

#include "platform/Types.h"

// One handler for each file found; answers true when it handled the file.
class FilesOnCommandLine
{
public:
    virtual ~FilesOnCommandLine() = default;
    virtual bool OnFile(const char *path) = 0;
};

// Reads the next token at position into buffer (MAX_PATH characters). With toEnd the token runs
// to the end of the line. Answers whether a non-empty token was read; position moves past it.
bool NextCommandLineToken(const char *&position, char *buffer, bool toEnd);

// Calls the walker for every existing file named after the first token; answers how many files
// the walker handled. Each path handed over is absolute, so another process can open it too.
int ForEachFileOnCommandLine(FilesOnCommandLine &walker, const char *commandLine);
