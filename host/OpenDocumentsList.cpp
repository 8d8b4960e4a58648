/*
 * Stores a list of paths in ZAF.ini under numbered keys and reads it back in the same order.
 */
#include "host/OpenDocumentsList.h"

#include "platform/Profile.h"

namespace {
constexpr const char *kSection = "OpenDocuments";

std::string keyName(int index)
{
    return "File" + std::to_string(index);
}
} // namespace

// The folder must end in a separator, since the file name is appended as is.
OpenDocumentsList::OpenDocumentsList(const std::string &folder) : mPath(folder + "ZAF.ini") {}

void OpenDocumentsList::ReadOpenDocuments(std::vector<ORX::String> &paths) const
{
    paths.clear();
    for (int i = 0; i < kMaxDocuments; ++i)
    {
        char buffer[4096];
        if (GetPrivateProfileStringA(kSection, keyName(i).c_str(), "", buffer, sizeof buffer, mPath.c_str()) >
            0)
            paths.emplace_back(buffer);
    }
}

void OpenDocumentsList::WriteOpenDocuments(const std::vector<ORX::String> &paths) const
{
    for (int i = 0; i < kMaxDocuments; ++i)
    {
        // Slots past the end of the list are blanked, so a shorter list leaves no old entries for
        // the reader, which skips empty values.
        std::string value = static_cast<std::size_t>(i) < paths.size() ? paths[i].narrow() : std::string();
        WritePrivateProfileStringA(kSection, keyName(i).c_str(), value.c_str(), mPath.c_str());
    }
}
