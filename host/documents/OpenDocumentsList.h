#pragma once
// The documents open when the main frame closed, kept in "ZAF.ini" in the user's settings folder
// ($XDG_CONFIG_HOME/Kestrane/, made when missing; never beside the program, which every user of the
// machine shares), section "OpenDocuments", keys File0 to File9, so the user's next start reopens them.

#include "platform/OrxString.h"

#include <string>
#include <vector>

class OpenDocumentsList
{
public:
    static constexpr int kMaxDocuments = 10;

    // The ini file "ZAF.ini" in the given folder (ending in '/'; the user's settings folder in the running
    // host).
    explicit OpenDocumentsList(const std::string &folder);

    // The stored paths in key order, empty values skipped.
    void ReadOpenDocuments(std::vector<ORX::String> &paths) const;
    // Writes the first ten paths and empties the keys beyond the list.
    void WriteOpenDocuments(const std::vector<ORX::String> &paths) const;

    const std::string &Path() const { return mPath; }

private:
    std::string mPath;
};
