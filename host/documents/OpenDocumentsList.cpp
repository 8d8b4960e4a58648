#include "host/documents/OpenDocumentsList.h"

#include "platform/Profile.h"

#include <algorithm>
#include <strings.h>
#include <sys/stat.h>

namespace {
constexpr const char *kSection = "OpenDocuments";

std::string keyName(int index)
{
    return "File" + std::to_string(index);
}
} // namespace

// Without a folder (no settings folder to be had) nothing is read or written: never a file in the working
// folder.
OpenDocumentsList::OpenDocumentsList(const std::string &folder)
    : mPath(folder.starts_with('/') ? folder + "ZAF.ini" : std::string())
{
}

void OpenDocumentsList::ReadOpenDocuments(std::vector<ORX::String> &paths) const
{
    paths.clear();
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
        if (found != entries.end() && !found->second.empty())
            paths.push_back(ORX::String::FromBytes(found->second));
    }
}

void OpenDocumentsList::WriteOpenDocuments(const std::vector<ORX::String> &paths) const
{
    if (mPath.empty())
        return;
    // The settings folder is made on the first write, private as the XDG folders are.
    const std::string folder = mPath.substr(0, mPath.rfind('/'));
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        mkdir(folder.substr(0, slash).c_str(), 0700);
        if (slash == std::string::npos)
            break;
    }
    for (int i = 0; i < kMaxDocuments; ++i)
    {
        std::string value = static_cast<std::size_t>(i) < paths.size() ? paths[i].narrow() : std::string();
        WritePrivateProfileStringA(kSection, keyName(i).c_str(), value.c_str(), mPath.c_str());
    }
}
