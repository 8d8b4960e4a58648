#pragma once
// Whole-file reads, and writes that give a file its name only whole, for documents. A replacing write
// never leaves the target half written: the contents go to a new file in the same folder, reach the
// disk, and only then is the new file renamed over the old one. A new file is written the same way and
// takes its name only where none is, so a file under the name only ever holds a whole write. Failures
// come back as structured-storage HRESULTs.

#include "platform/Storage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The whole contents of a regular file. STG_E_FILENOTFOUND when it is missing, STG_E_PATHNOTFOUND
// when its folder is, STG_E_ACCESSDENIED when it cannot be read or is not a regular file (a fifo is
// never waited on), STG_E_READFAULT. With a signature, a file that does not start with it is refused
// with STG_E_INVALIDHEADER after reading only that many bytes.
HRESULT ReadWholeFile(const std::string &path, std::vector<BYTE> &contents,
                      std::span<const BYTE> signature = {});

// The same checks without the read: a descriptor open for reading on the regular file (the caller closes
// it) and the file's size, for readers that take only the parts they need.
HRESULT OpenFileForReading(const std::string &path, int &fd, std::uint64_t &size,
                           std::span<const BYTE> signature = {});

// Makes the file at path hold exactly contents. A failure at any step (STG_E_MEDIUMFULL,
// STG_E_ACCESSDENIED, STG_E_PATHNOTFOUND, STG_E_WRITEFAULT) removes the new file and leaves the old
// one as it was. A replaced file keeps its permission bits; a symbolic link is followed, so the
// file it names is replaced.
HRESULT ReplaceFile(const std::string &path, std::span<const BYTE> contents);

// Makes a new file at path that holds exactly contents, written as ReplaceFile writes (a hidden new file
// beside it, on disk before it takes the name) but never over a file of that name: one that is there,
// however it came (a symbolic link too, dangling or not), fails the write with STG_E_FILEALREADYEXISTS and
// stays as it is. Any other failure leaves no file under the name either. Removes the temporaries that
// killed writes of the name left behind first.
HRESULT CreateNewFile(const std::string &path, std::span<const BYTE> contents);

// A file that another writer fills by its name (Qt's PDF printer writes its file itself) and that takes the
// target's name only whole: a hidden new file beside the target, held (locked) as a save's new file is for
// as long as this object lives, and removed when it goes without having been given the name.
class NewFileBeside
{
public:
    explicit NewFileBeside(const std::string &target);
    ~NewFileBeside();
    NewFileBeside(const NewFileBeside &) = delete;
    NewFileBeside &operator=(const NewFileBeside &) = delete;

    // S_OK when the new file was made, else why not (STG_E_PATHNOTFOUND, STG_E_ACCESSDENIED...).
    HRESULT Status() const { return mStatus; }
    // The new file's path, for the writer.
    const std::string &Path() const { return mPath; }
    // Once the writer has closed it: the new file on disk, then given the target's name, over the file there
    // (replace: a symbolic link is followed, as ReplaceFile follows it) or only where none is (else
    // STG_E_FILEALREADYEXISTS, and the file there stays).
    HRESULT Commit(bool replace);

private:
    std::string mTarget;
    std::string mPath;
    int mFd = -1;
    HRESULT mStatus = S_OK;
};

// The start of the names of the new files that saves of path make beside it: "." + the file's name +
// "." (a long name is cut and followed by a hash of the whole name); a random part and "~" follow.
std::string TemporaryNameStem(const std::string &path);

// Removes the new files that saves of path left behind when they were killed midway: only the file's
// own (by name), only this user's, and only those no running save (of any process) holds locked.
// ReplaceFile does it before each save.
void RemoveStaleTemporaries(const std::string &path);

// The same for the files of those names in the folder (names without a folder), taken together: for a
// folder where the file a killed write meant to make may never be written again (the backups'), whose
// writer names every file it writes there. A file is taken for such a temporary only by its name being one
// a write of a named file makes; whatever else the folder holds stays, however its name looks.
void RemoveStaleTemporariesOf(const std::string &folder, const std::vector<std::string> &names);

// Whether ReplaceFile could make its new file beside path: makes one and removes it again.
HRESULT CheckCanReplaceFile(const std::string &path);

// For tests: the next ReplaceFile lets that many of its file operations (each block written, the
// flush to disk, the close, the rename) succeed, then fails the following one with the errno value
// error. Only the next call is affected; later ones run normally.
void InjectReplaceFileFailure(unsigned operationsBeforeFailure, int error);

// For tests: the renames of CreateNewFile take the road of file systems that cannot rename without
// replacing (a hard link under the new name, then the temporary name removed), until called with false.
void InjectNoReplaceRenameUnsupported(bool unsupported);

// For program tests, which kill the program in the middle of a write: the next ReplaceFile or CreateNewFile
// of this thread stops with part of the contents in its new file (Part), or with all of it there and on
// disk but before the rename (Whole), writes "Kestrane: the write of <path> is held ..." to stderr and
// waits there for the end of the process. StorageDocument arms it from the environment.
enum class FileWriteHold
{
    None,
    Part,
    Whole
};
void HoldNextFileWrite(FileWriteHold hold);
