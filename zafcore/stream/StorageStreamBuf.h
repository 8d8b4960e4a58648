#pragma once
// A stream buffer over an IStream: one 512-byte area that serves as the get area after a read and as the
// put area while writing, with 4 bytes in front of it for put-back. The buffer holds one reference on the
// IStream while it is open; closing flushes what is pending and releases the IStream.

#include "platform/Storage.h"

#include <cstdint>
#include <memory>
#include <streambuf>

class StorageStreamBuf final : public std::streambuf
{
public:
    // Attaches to the stream with the given access.
    StorageStreamBuf(IStream *stream, bool readable, bool writable);
    // Attaches with the access that the stream's Stat reports: readable unless its access is STGM_WRITE,
    // writable unless it is STGM_READ. Null when Stat fails.
    static std::unique_ptr<StorageStreamBuf> Attach(IStream *stream);
    // Opens the named stream of a storage for reading, writing or both (shared exclusively); a stream that
    // is missing is created when writing is wanted. An existing stream is used from its start and keeps
    // its size until its writer ends it (an output stream does so once complete). Null for an empty name,
    // no access wanted, or when the storage refuses.
    static std::unique_ptr<StorageStreamBuf> OpenNamed(IStorage *storage, const char16_t *name, bool read,
                                                       bool write);
    ~StorageStreamBuf() override;
    StorageStreamBuf(const StorageStreamBuf &) = delete;
    StorageStreamBuf &operator=(const StorageStreamBuf &) = delete;

    bool IsOpen() const { return mStream != nullptr; }
    bool Readable() const { return mReadable; }
    bool Writable() const { return mWritable; }
    // Whether the buffer opened a named stream of a storage itself (rather than being handed an IStream
    // whose length is its owner's).
    bool Named() const { return mNamed; }
    // Flushes pending output and releases the IStream.
    void Close();
    // Synchronises, then sets the IStream's size; false when either fails.
    bool SetSize(std::uint64_t size);

protected:
    int_type underflow() override;
    int_type overflow(int_type c) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    static constexpr std::size_t kPutBack = 4;
    static constexpr std::size_t kArea = 512;

    char *area() { return mBuffer + kPutBack; }

    IStream *mStream;
    bool mReadable;
    bool mWritable;
    bool mNamed = false;
    // The last position the IStream reported.
    std::uint64_t mLastPosition = 0;
    char mBuffer[kPutBack + kArea] = {};
};
