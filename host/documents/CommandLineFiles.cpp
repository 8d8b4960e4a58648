/*
 * Reads tokens from a joined command line and sorts a program's separate arguments into unknown
 * options and files to open. NextCommandLineToken keeps its place only in the caller's pointer, so
 * repeated calls walk the line. UnknownOptions and FilesOnCommandLine both give up treating a
 * leading '-' as an option at the first "--", so no single argument is both reported and opened.
 */
#include "host/documents/CommandLineFiles.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unistd.h>

bool NextCommandLineToken(const char *&position, char *buffer, bool toEnd)
{
    buffer[0] = 0;
    while (*position == ' ')
        ++position;
    // A token ends at a blank, or at the closing quote if it starts with one: "my show" in quotes
    // is read as one token and position ends up behind the second quote.
    char delimiter = ' ';
    if (*position == '"')
    {
        delimiter = '"';
        ++position;
    }
    while (*position == ' ')
        ++position;
    if (!*position)
        return false;

    const char *end = toEnd ? nullptr : std::strchr(position, delimiter);
    std::size_t length = end ? static_cast<std::size_t>(end - position) : std::strlen(position);
    // Leaves room for the closing NUL. A longer token is cut in the buffer, yet position still
    // moves past all of it.
    std::size_t copied = length < MAX_PATH - 1 ? length : MAX_PATH - 1;
    std::memcpy(buffer, position, copied);
    buffer[copied] = 0;
    position = end ? end + 1 : position + length;
    return buffer[0] != 0;
}

namespace {
constexpr const char *kOptionKeywords[] = {"register", "unregister", "automation"};
} // namespace

const char *const kCommandLineUsage =
    "usage: kestrane [-register | -unregister | -automation] [--] [show file ...]\n"
    "  Options may be shortened (-reg, -un, -auto). A show file whose name starts with '-' follows \"--\":\n"
    "  kestrane -- -show.ksshow\n";

bool OptionNames(const char *option, const char *keyword)
{
    const std::size_t length = std::strlen(option);
    // The length test keeps a text longer than the keyword from matching; strncasecmp then
    // compares just the typed letters, so "UN" names "unregister".
    return length > 0 && length <= std::strlen(keyword) && strncasecmp(option, keyword, length) == 0;
}

std::vector<std::string> UnknownOptions(const std::vector<std::string> &arguments)
{
    std::vector<std::string> unknown;
    for (const std::string &argument : arguments)
    {
        if (argument == "--")
            break;
        if (argument.size() < 2 || argument[0] != '-')
            continue;
        bool known = false;
        for (const char *keyword : kOptionKeywords)
            known = known || OptionNames(argument.c_str() + 1, keyword);
        if (!known)
            unknown.push_back(argument);
    }
    return unknown;
}

std::vector<std::string> FilesOnCommandLine(const std::vector<std::string> &arguments,
                                            const std::string &workingFolder)
{
    std::vector<std::string> files;
    bool options = true;
    for (const std::string &argument : arguments)
    {
        // Only the first "--" is a separator; a later one is taken as a file name.
        if (options && argument == "--")
        {
            options = false;
            continue;
        }
        if (argument.empty() || (options && argument[0] == '-'))
            continue;
        if (argument[0] == '/')
            files.push_back(argument);
        else
            files.push_back(workingFolder + (workingFolder.ends_with('/') ? "" : "/") + argument);
    }
    return files;
}

std::vector<std::string> FilesOnCommandLine(int argc, const char *const *argv)
{
    std::vector<std::string> arguments;
    // Argument 0 is the program's own name.
    for (int i = 1; i < argc; ++i)
        if (argv[i])
            arguments.emplace_back(argv[i]);
    std::string folder;
    // Given no buffer, getcwd allocates one of the needed size, which has to be freed here.
    if (char *current = getcwd(nullptr, 0))
    {
        folder = current;
        free(current);
    }
    return FilesOnCommandLine(arguments, folder);
}
