#include "platform/Storage.h"

#include "platform/AtomicFile.h"
#include "platform/CompoundFile.h"
#include "platform/OrxString.h"
#include "platform/StorageDocument.h"
#include "platform/StorageObject.h"
#include "platform/StorageStream.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The file's full path, so that the root's name and later saves do not depend on the working folder.
HRESULT PathFromName(const char16_t *name, std::string &path)
{
    if (!name || !*name)
        return STG_E_INVALIDNAME;
    path = ORX::Utf16ToUtf8(name);
    std::error_code error;
    auto absolute = std::filesystem::absolute(path, error);
    if (!error)
        path = absolute.string();
    return S_OK;
}

// Closes the descriptor when it goes, a failed allocation on the way included.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : mFd(fd) {}
    ~FileDescriptor() { close(mFd); }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

private:
    int mFd;
};

HRESULT HandOutRoot(std::shared_ptr<StorageDocument> document, DWORD mode, IStorage **out)
{
    auto root = document->Root();
    *out = new StorageObject(std::move(document), std::move(root), mode & ~STGM_CREATE, true);
    return S_OK;
}
} // namespace

void *CoTaskMemAlloc(std::size_t size)
{
    return std::malloc(size);
}

void CoTaskMemFree(void *memory)
{
    std::free(memory);
}

HRESULT StgCreateDocfile(const char16_t *path, DWORD mode, DWORD, IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::string file;
    if (HRESULT hr = PathFromName(path, file); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckMode(mode, true); FAILED(hr))
        return hr;
    if (!ModeWrites(mode))
        return STG_E_INVALIDFLAG;
    return GuardAllocation([&] {
        struct stat info
        {
        };
        // A symbolic link at the name is a file there, even when it leads nowhere.
        const bool exists = lstat(file.c_str(), &info) == 0;
        if (exists && !(mode & STGM_CREATE))
            return STG_E_FILEALREADYEXISTS;
        if (exists && (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)))
            return STG_E_ACCESSDENIED;
        // Nothing is written yet: the file (new or replaced) gets the tree when it is committed, through a
        // new file beside it that takes the name only whole. So a write that fails or is killed on the
        // way never costs an old file and never leaves an empty or half-made one under the name, and a
        // new file never replaces one that appeared under its name meanwhile. The folder is asked now
        // whether it takes the new file.
        HRESULT hr = CheckCanReplaceFile(file);
        if (FAILED(hr))
            return hr;
        auto document =
            std::make_shared<StorageDocument>(StorageNode::MakeStorage(), file, true, true, !exists);
        return HandOutRoot(std::move(document), mode, out);
    });
}

HRESULT StgOpenStorage(const char16_t *path, IStorage *priority, DWORD mode, char16_t **exclude, DWORD,
                       IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (priority || exclude)
        return STG_E_INVALIDPARAMETER;
    std::string file;
    if (HRESULT hr = PathFromName(path, file); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckMode(mode, false); FAILED(hr))
        return hr;
    return GuardAllocation([&] {
        // A file that is not a compound file is refused before more than its signature is read; of one
        // that is, only its tables and streams are read.
        int fd = -1;
        std::uint64_t size = 0;
        HRESULT hr = OpenFileForReading(file, fd, size, CompoundFileSignature());
        // A new file whose write was killed never got its name; its temporary goes all the same.
        if (hr == STG_E_FILENOTFOUND)
            RemoveStaleTemporaries(file);
        if (FAILED(hr))
            return hr;
        const FileDescriptor held(fd);
        std::shared_ptr<StorageNode> root;
        hr = ReadCompoundFile(fd, root);
        if (FAILED(hr))
            return hr;
        if (ModeWrites(mode))
        {
            // Refuse a read-only file as a writable open would, and learn now (not at the first
            // save) when the folder takes no new file.
            if (access(file.c_str(), W_OK) != 0)
                return STG_E_ACCESSDENIED;
            hr = CheckCanReplaceFile(file);
            if (FAILED(hr))
                return hr;
        }
        // What a save of this file killed midway left behind goes now.
        RemoveStaleTemporaries(file);
        auto document = std::make_shared<StorageDocument>(std::move(root), file, ModeWrites(mode), false);
        return HandOutRoot(std::move(document), mode, out);
    });
}

HRESULT StgCreateMemoryStorage(IStorage **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return GuardAllocation([&] {
        return HandOutRoot(std::make_shared<StorageDocument>(StorageNode::MakeStorage()),
                           STGM_READWRITE | STGM_SHARE_EXCLUSIVE, out);
    });
}

HRESULT CreateStreamOnMemory(IStream **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return GuardAllocation([&] {
        auto document = std::make_shared<StorageDocument>(StorageNode::MakeStorage());
        *out = new StorageStream(std::move(document), StorageNode::MakeStream({}), STGM_READWRITE);
        return S_OK;
    });
}

HRESULT StgWriteStreamOfFile(const char16_t *path, const char16_t *name, std::vector<BYTE> bytes)
{
    std::string file;
    if (HRESULT hr = PathFromName(path, file); FAILED(hr))
        return hr;
    if (HRESULT hr = CheckElementName(name); FAILED(hr))
        return hr;
    if (bytes.size() > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    return GuardAllocation([&] {
        std::shared_ptr<StorageNode> root;
        int fd = -1;
        std::uint64_t size = 0;
        HRESULT hr = OpenFileForReading(file, fd, size, CompoundFileSignature());
        if (hr == STG_E_FILENOTFOUND)
            root = StorageNode::MakeStorage();
        else if (FAILED(hr))
            return hr;
        else
        {
            const FileDescriptor held(fd);
            hr = ReadCompoundFile(fd, root);
            if (FAILED(hr))
                return hr;
        }
        auto stream = StorageNode::MakeStream(name);
        stream->data = std::move(bytes);
        // The stream takes the place of the element of its name, whatever that was.
        const std::size_t at = root->IndexOf(stream->name);
        if (at < root->children.size())
            root->children[at] = std::move(stream);
        else
            root->children.push_back(std::move(stream));
        return StorageDocument::Save(*root, file);
    });
}
