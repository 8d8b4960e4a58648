/*
 * Keeps a storage tree in step with its compound file. Commit passes the tree to Save, which turns
 * it into one byte image in memory before the file layer is called, and the outcome goes into the
 * changed, failed and new-file flags. The destructor runs the same Commit for changes still
 * pending, unless the last one failed.
 */
#include "platform/StorageDocument.h"

#include "platform/AtomicFile.h"
#include "platform/CompoundFile.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {
// A program test that kills the program in the middle of a commit names the file and the point in
// KESTRANE_TEST_HOLD_WRITE: "part:<file name>" or "whole:<file name>" (see HoldNextFileWrite).
void HoldForTest(const std::string &path)
{
    // The variable is read once per process. With "part:a.stg" the colon is at 4, so the point is
    // "part", and the name "a.stg" matches the path /tmp/a.stg.
    static const char *const wanted = std::getenv("KESTRANE_TEST_HOLD_WRITE");
    if (!wanted)
        return;
    const std::string_view hold(wanted);
    const std::size_t colon = hold.find(':');
    if (colon == std::string_view::npos)
        return;
    const std::size_t slash = path.rfind('/');
    const std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    if (hold.substr(colon + 1) != name)
        return;
    const std::string_view point = hold.substr(0, colon);
    HoldNextFileWrite(point == "part"    ? FileWriteHold::Part
                      : point == "whole" ? FileWriteHold::Whole
                                         : FileWriteHold::None);
}
} // namespace

StorageDocument::StorageDocument(std::shared_ptr<StorageNode> root) : mRoot(std::move(root)) {}

StorageDocument::StorageDocument(std::shared_ptr<StorageNode> root, std::string path, bool writable,
                                 bool changed, bool newFile)
    : mRoot(std::move(root)), mPath(std::move(path)), mWritable(writable), mChanged(changed),
      mNewFile(newFile)
{
}

StorageDocument::~StorageDocument()
{
    if (mCommitFailed)
        return;
    HRESULT hr = Commit();
    if (FAILED(hr))
        std::fprintf(stderr, "Kestrane: %s was not saved (error 0x%08X); the file on disk is unchanged\n",
                     mPath.c_str(), static_cast<unsigned>(hr));
}

HRESULT StorageDocument::Commit()
{
    // Read-only and in-memory trees also end here with S_OK, so the destructor prints nothing for
    // them.
    if (mPath.empty() || !mWritable || !mChanged)
        return S_OK;
    HoldForTest(mPath);
    HRESULT hr = Save(*mRoot, mPath, mNewFile);
    // mChanged stays set after a failure, so a further explicit Commit tries again, while this
    // flag stops the destructor from doing so.
    mCommitFailed = FAILED(hr);
    if (SUCCEEDED(hr))
    {
        mChanged = false;
        // The file is the tree's own now: later commits replace it.
        mNewFile = false;
    }
    return hr;
}

HRESULT StorageDocument::Save(const StorageNode &root, const std::string &path, bool newFile)
{
    return GuardAllocation([&] {
        std::vector<BYTE> image;
        HRESULT hr = WriteCompoundFile(root, image);
        if (FAILED(hr))
            return hr;
        return newFile ? CreateNewFile(path, image) : ReplaceFile(path, image);
    });
}
