/*
 * Saves a list of document paths to numbered keys of an ini file and reads it back. Each path
 * passes through EscapeOpenDocumentName on its way out and UnescapeOpenDocumentName on its way in,
 * so the two must change together. The object holds nothing but the file's path; an empty path
 * turns both reading and writing into no-ops.
 */
#include "host/documents/OpenDocumentsList.h"

#include "platform/Profile.h"

#include <algorithm>
#include <optional>
#include <strings.h>
#include <sys/stat.h>

namespace {
constexpr const char *kSection = "OpenDocuments";

std::string keyName(int index)
{
    return "File" + std::to_string(index);
}

std::string hexEscape(unsigned char byte)
{
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Two digits even for small values, since the reader takes exactly two: byte 0x1B becomes \x1B
    // and byte 1 becomes \x01.
    return std::string("\\x") + kDigits[byte >> 4] + kDigits[byte & 0xF];
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

std::string EscapeOpenDocumentName(const std::string &name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i)
    {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as below 0x20
        // and are kept as they are.
        const auto byte = static_cast<unsigned char>(name[i]);
        // Blanks at either end would be trimmed by the ini file's reader.
        const bool edge = i == 0 || i + 1 == name.size();
        // Doubling the backslash keeps a name that really holds a backslash and an 'n' from being
        // read back as a line feed.
        if (byte == '\\')
            out += "\\\\";
        else if (byte == '\n')
            out += "\\n";
        else if (byte == '\r')
            out += "\\r";
        else if (byte == '\t')
            out += "\\t";
        else if (byte < 0x20 || byte == 0x7F || (byte == ' ' && edge))
            out += hexEscape(byte);
        else
            out += name[i];
    }
    return out;
}

std::optional<std::string> UnescapeOpenDocumentName(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '\\')
        {
            out += text[i];
            continue;
        }
        // A backslash at the very end has nothing to escape, so the whole value is refused.
        if (++i == text.size())
            return std::nullopt;
        switch (text[i])
        {
        case '\\':
            out += '\\';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'x': {
            // A missing digit gives -1 just as a wrong one does, so a value cut short is refused
            // without reading past its end.
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high < 0 || low < 0 || (high == 0 && low == 0))
                return std::nullopt;
            // For \x20 the digits 2 and 0 give 32, a blank. The index then moves to the second
            // digit, and the loop's own step takes it past that.
            out += static_cast<char>(high * 16 + low);
            i += 2;
            break;
        }
        default:
            return std::nullopt;
        }
    }
    return out;
}

// Without a folder (no settings folder to be had) nothing is read or written: never a file in the working
// folder.
OpenDocumentsList::OpenDocumentsList(const std::string &folder)
    : mPath(folder.starts_with('/') ? folder + "ZAF.ini" : std::string())
{
}

void OpenDocumentsList::ReadOpenDocuments(std::vector<ORX::String> &paths,
                                          std::vector<Unreadable> *unreadable) const
{
    paths.clear();
    // Both lists are emptied before the early return, so a caller never sees results of an earlier
    // read.
    if (unreadable)
        unreadable->clear();
    if (mPath.empty())
        return;
    // One read of the file for all the keys; of a key written twice the first counts.
    const auto entries = ReadProfileSection(kSection, mPath.c_str());
    for (int i = 0; i < kMaxDocuments; ++i)
    {
        const std::string key = keyName(i);
        auto found = std::find_if(entries.begin(), entries.end(), [&key](const auto &entry) {
            return strcasecmp(entry.first.c_str(), key.c_str()) == 0;
        });
        // A gap does not end the list: with File0 and File2 filled, both are returned.
        if (found == entries.end() || found->second.empty())
            continue;
        const std::optional<std::string> name = UnescapeOpenDocumentName(found->second);
        if (!name)
        {
            if (unreadable)
                unreadable->push_back({key, found->second});
            continue;
        }
        paths.push_back(ORX::String::FromBytes(*name));
    }
}

void OpenDocumentsList::WriteOpenDocuments(const std::vector<ORX::String> &paths) const
{
    if (mPath.empty())
        return;
    // The settings folder is made on the first write, private as the XDG folders are.
    const std::string folder = mPath.substr(0, mPath.rfind('/'));
    // Makes each folder along the path from the top down, as mkdir makes one level at a time: for
    // /home/u/cfg it tries /home, /home/u and /home/u/cfg. The search starts at 1 to pass the
    // root's slash. A folder that exists just makes mkdir fail, which is ignored.
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    // All ten keys are written each time. With three paths File3 to File9 become empty, so names
    // from a longer earlier list do not come back.
    for (int i = 0; i < kMaxDocuments; ++i)
    {
        std::string value = static_cast<std::size_t>(i) < paths.size()
                                ? EscapeOpenDocumentName(paths[i].narrow())
                                : std::string();
        WritePrivateProfileStringA(kSection, keyName(i).c_str(), value.c_str(), mPath.c_str());
    }
}
