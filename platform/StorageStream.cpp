/*
 * Serves reads, writes and seeks on the byte array of one tree node, with the position and access
 * mode kept per object. Methods that use the node take the document's mutex first, then refuse a
 * detached node, so streams on the same node see each other's bytes and sizes. Changes go straight
 * into the node's data and are reported through MarkChanged. CopyTo releases the mutex before it
 * calls its target.
 */
#include "platform/StorageStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Seek refuses targets above this, the largest value a signed LARGE_INTEGER can hold.
constexpr std::uint64_t kMaxPosition = std::numeric_limits<LARGE_INTEGER>::max();
}

StorageStream::StorageStream(std::shared_ptr<StorageDocument> document, std::shared_ptr<StorageNode> node,
                             DWORD mode, std::uint64_t position)
    : mDocument(std::move(document)), mNode(std::move(node)), mMode(mode), mPosition(position)
{
}

HRESULT StorageStream::CheckUsable() const
{
    // The shared node outlives its removal from the tree, so a stream left open can still read the
    // flag.
    return mNode->detached ? STG_E_REVERTED : S_OK;
}

HRESULT StorageStream::Read(void *buffer, ULONG count, ULONG *read)
{
    if (read)
        *read = 0;
    if (!buffer && count > 0)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeReads(mMode))
        return STG_E_ACCESSDENIED;
    const auto &data = mNode->data;
    // A position past the end counts as nothing left; the bare subtraction would wrap. With 10
    // bytes, position 8 and count 5, two bytes are copied and the position becomes 10.
    std::uint64_t available = mPosition < data.size() ? data.size() - mPosition : 0;
    auto done = static_cast<ULONG>(std::min<std::uint64_t>(count, available));
    if (done > 0)
        std::memcpy(buffer, data.data() + mPosition, done);
    mPosition += done;
    if (read)
        *read = done;
    return S_OK;
}

HRESULT StorageStream::Write(const void *buffer, ULONG count, ULONG *written)
{
    if (written)
        *written = 0;
    if (!buffer && count > 0)
        return STG_E_INVALIDPOINTER;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeWrites(mMode))
        return STG_E_ACCESSDENIED;
    // An empty write neither grows the stream nor marks the tree changed, even with the position
    // past the end.
    if (count == 0)
        return S_OK;
    // The first test keeps the subtraction from wrapping. With the position 2 bytes below the
    // limit, a count of 3 is refused.
    if (mPosition > kMaxStreamSize || count > kMaxStreamSize - mPosition)
        return STG_E_MEDIUMFULL;
    return GuardAllocation([&] {
        auto &data = mNode->data;
        std::uint64_t end = mPosition + count;
        // Growing comes first because it can throw; position, change mark and count are then still
        // untouched. With 4 bytes, position 10 and count 3, the size becomes 13 and bytes 4 to 9
        // are zero.
        if (end > data.size())
            data.resize(end);
        std::memcpy(data.data() + mPosition, buffer, count);
        mPosition = end;
        mDocument->MarkChanged();
        if (written)
            *written = count;
        return S_OK;
    });
}

HRESULT StorageStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition)
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    std::uint64_t base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = mPosition;
    else if (origin == STREAM_SEEK_END)
        base = mNode->data.size();
    else if (origin != STREAM_SEEK_SET)
        return STG_E_INVALIDFUNCTION;
    std::uint64_t target = 0;
    if (move < 0)
    {
        // -(move + 1) + 1 stays in range even for the most negative value.
        std::uint64_t back = static_cast<std::uint64_t>(-(move + 1)) + 1;
        if (back > base)
            return STG_E_INVALIDFUNCTION;
        // From position 10, a move of -3 gives back = 3 and target = 7.
        target = base - back;
    }
    else
    {
        // Compared with the room left, so the addition below can't overflow.
        if (static_cast<std::uint64_t>(move) > kMaxPosition - base)
            return STG_E_INVALIDFUNCTION;
        target = base + static_cast<std::uint64_t>(move);
    }
    mPosition = target;
    if (newPosition)
        *newPosition = target;
    return S_OK;
}

HRESULT StorageStream::SetSize(ULARGE_INTEGER size)
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    if (!ModeWrites(mMode))
        return STG_E_ACCESSDENIED;
    if (size > kMaxStreamSize)
        return STG_E_MEDIUMFULL;
    // An equal size returns before MarkChanged, so the tree isn't marked for a call that alters
    // nothing.
    if (size == mNode->data.size())
        return S_OK;
    return GuardAllocation([&] {
        // Positions stay put when the stream shrinks: one left past the new end reads nothing, and
        // a write there fills the gap with zeros.
        mNode->data.resize(size);
        mDocument->MarkChanged();
        return S_OK;
    });
}

HRESULT StorageStream::CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *read,
                              ULARGE_INTEGER *written)
{
    if (read)
        *read = 0;
    if (written)
        *written = 0;
    if (!target)
        return STG_E_INVALIDPOINTER;
    return GuardAllocation([&] {
        // The bytes are taken out first and written with this stream's lock released: the target
        // may be this very stream, or belong to another tree with its own lock.
        std::vector<BYTE> bytes;
        {
            std::lock_guard lock(mDocument->Mutex());
            if (HRESULT hr = CheckUsable(); FAILED(hr))
                return hr;
            if (!ModeReads(mMode))
                return STG_E_ACCESSDENIED;
            const auto &data = mNode->data;
            std::uint64_t available = mPosition < data.size() ? data.size() - mPosition : 0;
            std::uint64_t taken = std::min(count, available);
            bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(mPosition),
                         data.begin() + static_cast<std::ptrdiff_t>(mPosition + taken));
            // The position moves before the target is written, so a failed write doesn't bring it
            // back. Copying a 10-byte stream onto itself from position 4 takes 6 bytes, moves to
            // 10 and appends them there, for 16 in all.
            mPosition += taken;
        }
        if (read)
            *read = bytes.size();
        // A stream never exceeds kMaxStreamSize, so its bytes fit one ULONG count.
        ULONG done = 0;
        HRESULT hr =
            bytes.empty() ? S_OK : target->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &done);
        if (written)
            *written = done;
        return hr;
    });
}

HRESULT StorageStream::Commit(DWORD)
{
    std::lock_guard lock(mDocument->Mutex());
    return CheckUsable();
}

HRESULT StorageStream::Revert()
{
    std::lock_guard lock(mDocument->Mutex());
    return CheckUsable();
}

HRESULT StorageStream::LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT StorageStream::UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD)
{
    return STG_E_INVALIDFUNCTION;
}

HRESULT StorageStream::Stat(STATSTG *stat, DWORD flags)
{
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    const std::u16string *name = mNode->name.empty() ? nullptr : &mNode->name;
    return FillStat(stat, flags, STGTY_STREAM, name, mNode->data.size(), mMode, CLSID{});
}

HRESULT StorageStream::Clone(IStream **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::lock_guard lock(mDocument->Mutex());
    if (HRESULT hr = CheckUsable(); FAILED(hr))
        return hr;
    // The clone takes over the access mode as well, so it gains no right that this stream lacks.
    return GuardAllocation([&] {
        *out = new StorageStream(mDocument, mNode, mMode, mPosition);
        return S_OK;
    });
}
