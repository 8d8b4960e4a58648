/*
 * Moves bytes between a stream's user and an IStream through one shared memory area, which is a
 * get area or a put area but never both. A change of direction, a seek and a resize first go
 * through sync, which writes pending output or moves the IStream back over unread input and then
 * drops both areas. After that the IStream's own position is the one the user sees, and the next
 * transfer starts there.
 */
#include "zafcore/stream/StorageStreamBuf.h"

#include <algorithm>
#include <cstring>

namespace {
const std::streambuf::pos_type kInvalidStoragePos = std::streambuf::pos_type(std::streambuf::off_type(-1));
constexpr DWORD kAccessMask = 0x3;
} // namespace

StorageStreamBuf::StorageStreamBuf(IStream *stream, bool readable, bool writable)
    : mStream(stream), mReadable(readable), mWritable(writable)
{
    if (mStream)
        mStream->AddRef();
}

std::unique_ptr<StorageStreamBuf> StorageStreamBuf::Attach(IStream *stream)
{
    STATSTG stat;
    if (!stream || FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return nullptr;
    // The sharing bits go, so the tests below see the access alone; STGM_READWRITE differs from
    // both constants and gives a buffer that reads and writes.
    const DWORD access = stat.grfMode & kAccessMask;
    return std::make_unique<StorageStreamBuf>(stream, access != STGM_WRITE, access != STGM_READ);
}

std::unique_ptr<StorageStreamBuf> StorageStreamBuf::OpenNamed(IStorage *storage, const char16_t *name,
                                                              bool read, bool write)
{
    if (!storage || !name || !*name || (!read && !write))
        return nullptr;
    DWORD mode = STGM_SHARE_EXCLUSIVE | STGM_READ;
    if (write)
        mode = STGM_SHARE_EXCLUSIVE | (read ? STGM_READWRITE : STGM_WRITE);
    IStream *stream = nullptr;
    HRESULT hr = storage->OpenStream(name, nullptr, mode, 0, &stream);
    if (FAILED(hr) && write)
        hr = storage->CreateStream(name, mode, 0, 0, &stream);
    if (FAILED(hr) || !stream)
        return nullptr;
    auto buffer = std::make_unique<StorageStreamBuf>(stream, read, write);
    buffer->mNamed = true;
    // The constructor took a reference of its own, so the one from opening or creating is given up
    // here.
    stream->Release();
    return buffer;
}

StorageStreamBuf::~StorageStreamBuf()
{
    Close();
}

void StorageStreamBuf::Close()
{
    if (!mStream)
        return;
    // Given eof, overflow only flushes; this has to come before the areas and the IStream go, or
    // pending bytes would be lost.
    overflow(traits_type::eof());
    // Nothing may be buffered any more: later transfers find no area and are refused.
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    mStream->Release();
    mStream = nullptr;
}

bool StorageStreamBuf::SetSize(std::uint64_t size)
{
    // Pending bytes go out first; written after the resize, they could lengthen the IStream again.
    return mStream && sync() == 0 && SUCCEEDED(mStream->SetSize(size));
}

int StorageStreamBuf::sync()
{
    if (!mStream)
        return -1;
    if (pptr() > pbase())
    {
        const auto pending = static_cast<ULONG>(pptr() - pbase());
        ULONG written = 0;
        if (FAILED(mStream->Write(pbase(), pending, &written)) || written != pending)
            return -1;
        mLastPosition += written;
        setp(nullptr, nullptr);
    }
    if (gptr() < egptr())
    {
        // Read ahead but not consumed: the IStream moves back over it.
        ULARGE_INTEGER position = 0;
        // If 512 bytes were read from the start and 100 consumed, this seeks by -412, so the next
        // transfer begins at byte 100.
        if (FAILED(mStream->Seek(-static_cast<LARGE_INTEGER>(egptr() - gptr()), STREAM_SEEK_CUR, &position)))
            return -1;
        mLastPosition = position;
    }
    setg(nullptr, nullptr, nullptr);
    setp(nullptr, nullptr);
    return 0;
}

StorageStreamBuf::int_type StorageStreamBuf::underflow()
{
    if (!mStream || !mReadable)
        return traits_type::eof();
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // Keep the last bytes read in front of the area for put-back.
    std::size_t kept = 0;
    if (gptr())
    {
        // After 512 consumed bytes the last 4 move in front of the area, after only 2 consumed
        // bytes just those 2. This precedes sync, which clears the get pointers.
        kept = std::min<std::size_t>(static_cast<std::size_t>(gptr() - eback()), kPutBack);
        std::memmove(area() - kept, gptr() - kept, kept);
    }
    if (sync() != 0)
        return traits_type::eof();
    ULONG read = 0;
    if (FAILED(mStream->Read(area(), static_cast<ULONG>(kArea), &read)) || read == 0)
        return traits_type::eof();
    mLastPosition += read;
    setg(area() - kept, area(), area() + read);
    return traits_type::to_int_type(*gptr());
}

StorageStreamBuf::int_type StorageStreamBuf::overflow(int_type c)
{
    // When the area is full, sync writes it out, and c then becomes the first byte of the emptied
    // area.
    if (!mStream || !mWritable || sync() != 0)
        return traits_type::eof();
    setp(area(), area() + kArea);
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

StorageStreamBuf::pos_type StorageStreamBuf::seekoff(off_type offset, std::ios_base::seekdir dir,
                                                     std::ios_base::openmode)
{
    // Without this, an offset from the current position would count from the end of the
    // read-ahead, and pending output would land at the new position.
    if (sync() != 0)
        return kInvalidStoragePos;
    DWORD origin = STREAM_SEEK_SET;
    if (dir == std::ios_base::cur)
        origin = STREAM_SEEK_CUR;
    else if (dir == std::ios_base::end)
        origin = STREAM_SEEK_END;
    ULARGE_INTEGER position = 0;
    if (FAILED(mStream->Seek(offset, origin, &position)))
        return kInvalidStoragePos;
    mLastPosition = position;
    return pos_type(off_type(position));
}

StorageStreamBuf::pos_type StorageStreamBuf::seekpos(pos_type position, std::ios_base::openmode which)
{
    return seekoff(off_type(position), std::ios_base::beg, which);
}
