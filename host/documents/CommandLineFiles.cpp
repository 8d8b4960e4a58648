#include "host/documents/CommandLineFiles.h"

#include "platform/FileFind.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

bool NextCommandLineToken(const char *&position, char *buffer, bool toEnd)
{
    buffer[0] = 0;
    while (*position == ' ')
        ++position;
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
    std::size_t copied = length < MAX_PATH - 1 ? length : MAX_PATH - 1;
    std::memcpy(buffer, position, copied);
    buffer[copied] = 0;
    position = end ? end + 1 : position + length;
    return buffer[0] != 0;
}

namespace {
// The token's folder made absolute: the receiving process may run in another working folder.
std::string absoluteFolder(const std::string &folder)
{
    std::string base = folder.empty() ? std::string(".") : folder;
    char resolved[PATH_MAX];
    if (!realpath(base.c_str(), resolved))
        return folder;
    std::string result(resolved);
    return result.back() == '/' ? result : result + '/';
}
} // namespace

int ForEachFileOnCommandLine(FilesOnCommandLine &walker, const char *commandLine)
{
    const char *position = commandLine ? commandLine : "";
    char token[MAX_PATH];
    if (!NextCommandLineToken(position, token, false))
        return 0;
    int count = 0;
    while (NextCommandLineToken(position, token, false))
    {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA(token, &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        std::string text(token);
        std::size_t slash = text.rfind('/');
        std::string folder = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
        std::string path = absoluteFolder(folder) + found.cFileName;
        FindClose(search);
        if (walker.OnFile(path.c_str()))
            ++count;
    }
    return count;
}
