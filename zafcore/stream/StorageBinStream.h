#pragma once
// The stream implementations over a device: a file, a named stream of a storage or any IStream (through a
// StorageStreamBuf).

#include "zafcore/stream/BinInStreamImpl.h"
#include "zafcore/stream/BinOutStreamImpl.h"
#include "zafcore/stream/StorageStreamBuf.h"

#include <fstream>

// A file buffer opened for binary reading (in) or for binary writing into a created or emptied file (out);
// null when the file cannot be opened. The path is UTF-16; the file system takes it as UTF-8.
std::unique_ptr<std::filebuf> OpenStreamFile(const char16_t *path, std::ios_base::openmode mode);

class StorageBinOutStream : public BinOutStreamImpl
{
protected:
    // Over an IStream: Rewind also shortens the IStream to the header. A null buffer makes a bad stream.
    StorageBinOutStream(std::unique_ptr<StorageStreamBuf> buffer, IObjectFactory *factory);
    // Over a file: Rewind leaves the file's length (the header bounds what a reader reads).
    StorageBinOutStream(std::unique_ptr<std::filebuf> file, IObjectFactory *factory);
    // Completes the stream. A named stream of a storage, written from its start over what it held before,
    // then ends where the writing ended (its tables the last bytes), so nothing of the old contents stays
    // past it: a save over a file and a save into a new one leave the same bytes. An IStream handed over
    // keeps its length (its owner's to set), and a file was emptied when it was opened.
    ~StorageBinOutStream() override;

    void Rewound() override;

private:
    StorageStreamBuf *mStorageBuffer = nullptr;
};

class StorageBinInStream : public BinInStreamImpl
{
protected:
    StorageBinInStream(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory, IObjectMap *map)
        : BinInStreamImpl(std::move(buffer), factory, map)
    {
    }
};
