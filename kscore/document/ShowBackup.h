#pragma once
// The copies a show's backup leaves in the backup folder, and the file steps that make them. Without a
// history the folder keeps the last and the previous copy of each show under fixed names; with a history
// every copy gets the lowest number that no copy of the show has yet (a gap left by a deleted copy is
// filled first).
//
// The folder is made when it is missing. A copy is first written in full (to the temporary name, or to
// its numbered name) and only then takes the place of the older copies, so a failed write leaves the last
// and previous copies as they were; no temporary file is left behind. A write that was killed leaves no
// file under the copy's name, only a hidden temporary beside it, which the show's next backup into the
// folder removes; so the number it meant to take stays free. A backup removes only the temporaries of names
// this show's backups write (namesWritten): the folder may be one the user keeps files in. A copy the user
// has open as a document is never replaced, moved or removed (platform/OpenDocumentFiles.h): the backup
// ends before it writes. Every failed step is reported through the log function, with the file and the
// reason, and ends the backup.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ShowBackup
{
public:
    // Writes a copy of the show to the path (the show keeps its own path and modified flag).
    using Writer = std::function<HRESULT(const ORX::String &path)>;
    using Log = std::function<void(const std::string &line)>;

    // folder ends with '/'; showName is the name part of the show's path (no folder, no extension).
    ShowBackup(ORX::String folder, ORX::String showName, Writer write, Log log);

    // The names of the copies, in the folder.
    ORX::String TemporaryPath() const;
    ORX::String LastPath() const;
    ORX::String PreviousPath() const;
    ORX::String NumberedPath(DWORD number) const;
    // The lowest number from 1 up that no numbered copy in the folder has.
    DWORD FindFreeNumber() const;

    // The temporary copy, then the last copy becomes the previous one and the temporary the last.
    bool WriteLastAndPrevious();
    // A new numbered copy.
    bool WriteNumbered();

    // The name part of a path: without its folder and its last extension.
    static ORX::String ShowNameOf(const ORX::String &path);

private:
    bool makeFolder();
    // The names of the files this show's backups write into the folder, among them those of the numbered
    // copies that a killed copy may have meant: what the backup clears of killed writes' temporaries.
    std::vector<std::string> namesWritten() const;
    // The number of a numbered copy of this show whose name starts the text ("<show>_Backup_<n>.ksshow").
    std::optional<DWORD> numberAtStartOf(std::string_view name) const;
    bool write(const ORX::String &path);
    void fail(const std::string &step, const ORX::String &path, const std::string &reason);

    ORX::String mFolder;
    ORX::String mShowName;
    Writer mWrite;
    Log mLog;
};
