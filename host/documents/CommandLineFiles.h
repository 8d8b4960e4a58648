#pragma once
// The command line's parts the host reads: option tokens of the joined line, and the files the command
// line names, which are taken from the program's arguments as they stand.

#include "platform/Types.h"

#include <string>
#include <vector>

// Reads the next token at position into buffer (MAX_PATH characters). With toEnd the token runs
// to the end of the line. Answers whether a non-empty token was read; position moves past it.
bool NextCommandLineToken(const char *&position, char *buffer, bool toEnd);

// Whether an option's text (without its '-') names the keyword: a beginning of it, in any case ("reg" names
// "register"). An empty text names nothing.
bool OptionNames(const char *option, const char *keyword);

// The program's options: each names an option the program takes ("register", "unregister", "automation").
// The arguments before "--" that start with '-' and name none of them (a bare "-" is no option), in order:
// a user who typed a name that starts with '-' without "--" in front is told, instead of the name being
// dropped.
std::vector<std::string> UnknownOptions(const std::vector<std::string> &arguments);
// The text that tells how the program is started.
extern const char *const kCommandLineUsage;

// The files the arguments after the program's name name, in order: every argument that is not an option
// (one that starts with '-'; after an argument "--" none is, so "-- -dash.ksshow" names a file), byte for
// byte as it was given: never split or joined, never expanded as a wildcard, of any length, whether or not
// the file exists. A relative name gets the working folder and a '/' in front, so another process can open
// it too.
std::vector<std::string> FilesOnCommandLine(const std::vector<std::string> &arguments,
                                            const std::string &workingFolder);
// The same for the process's own arguments and working folder.
std::vector<std::string> FilesOnCommandLine(int argc, const char *const *argv);
