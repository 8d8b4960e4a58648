/*
 * Reads and edits ini files as lists of text lines. A lookup or write loads the whole file through
 * readLines and walks it once: sectionOf recognises headers and so switches an inSection flag, and
 * keyOf splits the entries in between. Nothing is cached between calls, so a call works on the
 * file as it is on disk. A write builds the complete new list of lines and hands it to
 * ReplaceFile. The settings paths at the end come from environment variables alone.
 */
#include "platform/Profile.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace {
// Strips blanks, tabs and carriage returns from both ends; text made of nothing else comes back
// empty.
std::string trim(const std::string &s)
{
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool same(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The file's lines, or none when it is refused (not a regular file, or larger than a settings file
// can be) or cannot be read. A missing file has no lines.
std::optional<std::vector<std::string>> readLines(const char *path)
{
    // A missing file answers this empty list rather than nullopt, which lets a write create the
    // file while a refused one stays untouched.
    std::vector<std::string> lines;
    int fd = OpenRegularFile(path, O_RDONLY, kMaxSettingsFileSize);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return lines;
        return std::nullopt;
    }
    std::string text;
    char block[16 * 1024];
    bool failed = false;
    // The size was checked at the open; the limit also holds should the file grow meanwhile.
    while (static_cast<std::int64_t>(text.size()) <= kMaxSettingsFileSize)
    {
        ssize_t got = read(fd, block, sizeof block);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            failed = got < 0;
            break;
        }
        text.append(block, static_cast<std::size_t>(got));
    }
    close(fd);
    // The loop may overshoot the limit by up to one block before it stops, so the size is checked
    // again here; a partly read file is never passed on as if it were whole.
    if (failed || static_cast<std::int64_t>(text.size()) > kMaxSettingsFileSize)
        return std::nullopt;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// The section a line opens, or "" with isSection false.
bool sectionOf(const std::string &line, std::string &name)
{
    std::string t = trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    // Blanks inside the brackets don't count: "[ Windows ]" opens the section "Windows".
    name = trim(t.substr(1, t.size() - 2));
    return true;
}

// Splits at the first '=', so "a=b=c" gives key "a" and value "b=c". Lines without '=' and lines
// starting with ';' are no entries, and key and value are left unset.
bool keyOf(const std::string &line, std::string &key, std::string &value)
{
    std::size_t eq = line.find('=');
    if (eq == std::string::npos || trim(line).empty() || trim(line)[0] == ';')
        return false;
    key = trim(line.substr(0, eq));
    value = trim(line.substr(eq + 1));
    return true;
}
} // namespace

DWORD GetPrivateProfileStringA(const char *section, const char *key, const char *defaultValue, char *buffer,
                               DWORD size, const char *path)
{
    if (!buffer || size == 0)
        return 0;
    std::string result = defaultValue ? defaultValue : "";
    if (section && key && path)
    {
        // A refused file is walked as if it had no lines, which leaves the default in place. The
        // first matching entry wins, and a section whose header appears twice is searched in both
        // places.
        std::optional<std::vector<std::string>> lines = readLines(path);
        bool inSection = false;
        for (const std::string &line : lines ? *lines : std::vector<std::string>())
        {
            std::string name, k, v;
            if (sectionOf(line, name))
                inSection = same(name, section);
            else if (inSection && keyOf(line, k, v) && same(k, key))
            {
                result = v;
                break;
            }
        }
    }
    // One byte is kept for the terminating NUL: with size 4, "hello" is cut to "hel" and 3 is
    // answered, while "abc" fits whole.
    DWORD n = static_cast<DWORD>(result.size() < size ? result.size() : size - 1);
    std::memcpy(buffer, result.data(), n);
    buffer[n] = 0;
    return n;
}

// The empty default makes a missing key and an empty value look alike: both answer defaultValue.
// Text that doesn't start with a number gives 0, "12px" gives 12, and a negative number wraps
// round to a large UINT.
UINT GetPrivateProfileIntA(const char *section, const char *key, int defaultValue, const char *path)
{
    char buffer[64];
    if (GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, path) == 0)
        return static_cast<UINT>(defaultValue);
    return static_cast<UINT>(std::strtol(buffer, nullptr, 10));
}

BOOL WritePrivateProfileStringA(const char *section, const char *key, const char *value, const char *path)
{
    if (!section || !path)
        return FALSE;
    // A file that is refused or unreadable is left alone: rewriting it would lose what it holds.
    std::optional<std::vector<std::string>> read = readLines(path);
    if (!read)
        return FALSE;
    const std::vector<std::string> &lines = *read;
    std::vector<std::string> out;
    bool inSection = false, sectionSeen = false, written = false;
    // Adds the new entry at most once. With a null value it adds nothing, and since the callers
    // drop the old line, the key is removed.
    auto emitKey = [&] {
        if (!written && key && value)
            out.push_back(std::string(key) + "=" + value);
        written = true;
    };
    for (const std::string &line : lines)
    {
        std::string name, k, v;
        if (sectionOf(line, name))
        {
            // The section ends here without the key having been met, so a new key goes in as its
            // last line, just before the next header. If the key was already written, this does
            // nothing.
            if (inSection)
                emitKey();
            inSection = same(name, section);
            sectionSeen = sectionSeen || inSection;
            // With a null key the header is dropped here and the lines below it further down,
            // comments included.
            if (inSection && !key)
                continue;
            out.push_back(line);
            continue;
        }
        if (inSection)
        {
            if (!key)
                continue;
            // The first match is replaced in place; later duplicates, even under a repeated
            // header, are dropped because emitKey has already run.
            if (keyOf(line, k, v) && same(k, key))
            {
                emitKey();
                continue;
            }
        }
        out.push_back(line);
    }
    // The last section has no header after it to trigger the insertion.
    if (inSection)
        emitKey();
    // Without such a section, header and entry are appended at the end. Removing from a section
    // that isn't there adds nothing.
    if (!sectionSeen && key && value)
    {
        out.push_back(std::string("[") + section + "]");
        out.push_back(std::string(key) + "=" + value);
    }

    // Replace the file as a whole, so a failed write never leaves half a file behind.
    std::string text;
    // readLines took the line ends off, so every line gets CR LF here, also in a file that used
    // bare LF before.
    for (const std::string &line : out)
        text += line + "\r\n";
    const auto *bytes = reinterpret_cast<const BYTE *>(text.data());
    return SUCCEEDED(ReplaceFile(path, std::span<const BYTE>(bytes, text.size()))) ? TRUE : FALSE;
}

// Unlike the single lookup, this keeps duplicate keys as separate entries and gathers those of
// repeated headers into one list.
std::vector<std::pair<std::string, std::string>> ReadProfileSection(const char *section, const char *path)
{
    std::vector<std::pair<std::string, std::string>> entries;
    if (!section || !path)
        return entries;
    std::optional<std::vector<std::string>> lines = readLines(path);
    if (!lines)
        return entries;
    bool inSection = false;
    for (const std::string &line : *lines)
    {
        std::string name, k, v;
        if (sectionOf(line, name))
            inSection = same(name, section);
        else if (inSection && keyOf(line, k, v))
            entries.emplace_back(k, v);
    }
    return entries;
}

std::string UserSettingsFolder()
{
    const char *config = std::getenv("XDG_CONFIG_HOME");
    std::string home;
    if (config && *config == '/')
        home = config;
    else if (const char *user = std::getenv("HOME"))
        home = std::string(user) + "/.config";
    return home.empty() ? std::string() : home + "/Kestrane/";
}

std::string UserProfileFile()
{
    const std::string folder = UserSettingsFolder();
    return folder.empty() ? std::string() : folder + "win.ini";
}
