#include "zafcore/stream/StorageBinStream.h"

#include "platform/OrxString.h"
#include "zafcore/stream/StreamFormat.h"

#include <sys/stat.h>

std::unique_ptr<std::filebuf> OpenStreamFile(const char16_t *path, std::ios_base::openmode mode)
{
    if (!path || !*path)
        return nullptr;
    const std::string name = ORX::String(path).narrow();
    // A folder opens like a file but cannot be read.
    struct stat info;
    if (stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return nullptr;
    auto file = std::make_unique<std::filebuf>();
    if (!file->open(name, mode | std::ios_base::binary))
        return nullptr;
    return file;
}

StorageBinOutStream::StorageBinOutStream(std::unique_ptr<StorageStreamBuf> buffer, IObjectFactory *factory)
    : BinOutStreamImpl(std::move(buffer), factory)
{
    // The base owns the buffer now; its type is known.
    mStorageBuffer = static_cast<StorageStreamBuf *>(Buffer());
}

StorageBinOutStream::StorageBinOutStream(std::unique_ptr<std::filebuf> file, IObjectFactory *factory)
    : BinOutStreamImpl(std::move(file), factory)
{
}

StorageBinOutStream::~StorageBinOutStream()
{
    Complete();
    // A stream that went bad is left as the failure left it.
    if (mStorageBuffer && mStorageBuffer->Named() && Good())
        mStorageBuffer->SetSize(WrittenEnd());
}

void StorageBinOutStream::Rewound()
{
    if (mStorageBuffer && !mStorageBuffer->SetSize(Origin() + StreamFormat::kHeaderLength))
        SetState(kBad);
}
