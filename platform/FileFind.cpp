/*
 * Lists a folder once, keeps the matching names sorted, and hands them out one per call. The
 * handle given to the caller is a pointer to that heap-allocated list, which FindClose deletes.
 * Files created after the first call are therefore not seen, while size and attributes are read
 * only when a name is handed out.
 */
#include "platform/FileFind.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {
struct Search
{
    // Ends with '/' or is empty for the current folder, so a name can be appended directly.
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

bool fill(Search &s, WIN32_FIND_DATAA *data)
{
    if (s.next >= s.names.size())
        return false;
    const std::string &name = s.names[s.next++];
    *data = WIN32_FIND_DATAA{};
    // Copies at most MAX_PATH - 1 characters into the zeroed record, so a longer name is cut but
    // stays terminated.
    std::strncpy(data->cFileName, name.c_str(), MAX_PATH - 1);
    struct stat st
    {
    };
    // A file that vanished since the listing is still reported, with attributes and size 0.
    if (stat((s.folder + name).c_str(), &st) == 0)
    {
        data->dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        data->nFileSize = static_cast<std::uint64_t>(st.st_size);
    }
    return true;
}
} // namespace

HANDLE FindFirstFileA(const char *patternText, WIN32_FIND_DATAA *data)
{
    if (!patternText || !data || !*patternText)
        return INVALID_HANDLE_VALUE;
    std::string pattern(patternText);
    std::replace(pattern.begin(), pattern.end(), '\\', '/');
    std::size_t slash = pattern.rfind('/');
    auto search = new Search;
    search->folder = slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
    std::string namePattern = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
    if (DIR *dir = opendir(search->folder.empty() ? "." : search->folder.c_str()))
    {
        while (dirent *entry = readdir(dir))
        {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            // With FNM_PERIOD a leading dot must be matched by a dot, so "*" passes over
            // ".profile".
            if (fnmatch(namePattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
                search->names.emplace_back(entry->d_name);
        }
        closedir(dir);
    }
    // Directory order is arbitrary on Linux; a stable order makes the first match predictable.
    std::sort(search->names.begin(), search->names.end());
    // No match and an unreadable folder both end here; the caller gets no handle, so the search is
    // freed now.
    if (!fill(*search, data))
    {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    return search;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA *data)
{
    if (!handle || handle == INVALID_HANDLE_VALUE || !data)
        return FALSE;
    return fill(*static_cast<Search *>(handle), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle)
{
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return FALSE;
    delete static_cast<Search *>(handle);
    return TRUE;
}
