#pragma once
// The documents open when the main frame closed, kept in "ZAF.ini" in the user's settings folder
// ($XDG_CONFIG_HOME/Kestrane/, made when missing; never beside the program, which every user of the
// machine shares), section "OpenDocuments", keys File0 to File9, so the user's next start reopens them. A
// name is kept escaped, one line whatever it holds: "\\" for a backslash, "\n", "\r" and "\t", and
// "\xHH" for any other control byte and for a blank at either end (the ini file's reader trims those).

#include "platform/OrxString.h"

#include <optional>
#include <string>
#include <vector>

std::string EscapeOpenDocumentName(const std::string &name);
// The name an escaped value stands for; none for a value that holds an escape of no meaning (or of a
// NUL byte), which no name ever written here holds.
std::optional<std::string> UnescapeOpenDocumentName(const std::string &text);

class OpenDocumentsList
{
public:
    static constexpr int kMaxDocuments = 10;

    // The ini file "ZAF.ini" in the given folder (ending in '/'; the user's settings folder in the running
    // host).
    explicit OpenDocumentsList(const std::string &folder);

    // A stored value that cannot be read as a name: its key and the value as it stands.
    struct Unreadable
    {
        std::string key;
        std::string value;
        bool operator==(const Unreadable &) const = default;
    };

    // The stored paths in key order, empty values skipped; a value that cannot be read is skipped and,
    // when asked for, handed back so the caller can tell of it.
    void ReadOpenDocuments(std::vector<ORX::String> &paths,
                           std::vector<Unreadable> *unreadable = nullptr) const;
    // Writes the first ten paths and empties the keys beyond the list.
    void WriteOpenDocuments(const std::vector<ORX::String> &paths) const;

    const std::string &Path() const { return mPath; }

private:
    std::string mPath;
};
