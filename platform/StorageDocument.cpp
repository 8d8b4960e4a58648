#include "platform/StorageDocument.h"

#include "platform/AtomicFile.h"
#include "platform/CompoundFile.h"

#include <cstdio>

StorageDocument::StorageDocument(std::shared_ptr<StorageNode> root) : mRoot(std::move(root)) {}

StorageDocument::StorageDocument(std::shared_ptr<StorageNode> root, std::string path, bool writable,
                                 bool changed)
    : mRoot(std::move(root)), mPath(std::move(path)), mWritable(writable), mChanged(changed)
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
    if (mPath.empty() || !mWritable || !mChanged)
        return S_OK;
    HRESULT hr = Save(*mRoot, mPath);
    mCommitFailed = FAILED(hr);
    if (SUCCEEDED(hr))
        mChanged = false;
    return hr;
}

HRESULT StorageDocument::Save(const StorageNode &root, const std::string &path)
{
    return GuardAllocation([&] {
        std::vector<BYTE> image;
        HRESULT hr = WriteCompoundFile(root, image);
        return SUCCEEDED(hr) ? ReplaceFile(path, image) : hr;
    });
}
