#pragma once
// The shared state of one storage tree: its root, the compound file it came from or goes to, and
// whether it holds changes that the file does not. Every storage and stream object of the tree
// holds the document, so the tree lives as long as any of them.

#include "platform/StorageNode.h"

#include <memory>
#include <mutex>
#include <string>

class StorageDocument
{
public:
    // A tree kept in memory only.
    explicit StorageDocument(std::shared_ptr<StorageNode> root);
    // A tree bound to a compound file; changed means the file does not hold the tree yet. A new file
    // (newFile) is made by the first commit and takes its name only where no file is: one that appeared
    // there meanwhile is never replaced, and the commit fails (STG_E_FILEALREADYEXISTS).
    StorageDocument(std::shared_ptr<StorageNode> root, std::string path, bool writable, bool changed,
                    bool newFile = false);
    // A writable tree whose changes have not reached its file writes them now. Nothing can report a
    // failure here: the old file then stays as it was and a line goes to stderr. A tree whose last
    // commit failed, or whose changes were discarded, is not written: its owner has been told that
    // the file was not saved, and a later write behind its back would replace the file after all.
    ~StorageDocument();
    StorageDocument(const StorageDocument &) = delete;
    StorageDocument &operator=(const StorageDocument &) = delete;

    // Guards every node of the tree and the changed flag. Re-entrant, because a copy between two
    // storages of one tree calls back into the tree.
    std::recursive_mutex &Mutex() { return mMutex; }
    const std::shared_ptr<StorageNode> &Root() const { return mRoot; }
    // The file's path (UTF-8), empty for a tree in memory.
    const std::string &Path() const { return mPath; }

    // Called with the mutex held after every change of the tree.
    void MarkChanged() { mChanged = true; }
    // Writes a changed tree to its file (a new file renamed over the old one); S_OK when there is
    // nothing to write. Called with the mutex held.
    HRESULT Commit();
    // The pending changes are not to reach the file (a save that failed half-way); a later change
    // makes the tree pending again. Called with the mutex held.
    void Discard()
    {
        mChanged = false;
        mCommitFailed = false;
    }

    // Writes a tree to a compound file through ReplaceFile, or (newFile) through CreateNewFile.
    static HRESULT Save(const StorageNode &root, const std::string &path, bool newFile = false);

private:
    std::recursive_mutex mMutex;
    std::shared_ptr<StorageNode> mRoot;
    std::string mPath;
    bool mWritable = true;
    bool mChanged = false;
    bool mCommitFailed = false;
    bool mNewFile = false;
};
