/*
 * Keeps only a position and the furthest position written, so that writing, seeking back to patch
 * and seeking to the end work while the bytes themselves are dropped.
 */
#include "zafcore/stream/DummyIStream.h"

HRESULT DummyIStream::Read(void *, ULONG, ULONG *read)
{
    if (read)
        *read = 0;
    return E_FAIL;
}

HRESULT DummyIStream::Write(const void *, ULONG count, ULONG *written)
{
    mPosition += count;
    // Overwriting leaves the size: 100 bytes written, a seek to 0 and 8 more give position 8 and
    // size 100.
    if (mPosition > mSize)
        mSize = mPosition;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT DummyIStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition)
{
    std::uint64_t base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = mPosition;
    else if (origin == STREAM_SEEK_END)
        base = mSize;
    // The cast wraps a negative move and the unsigned sum wraps back: 100 with -4 gives 96.
    mPosition = base + static_cast<std::uint64_t>(move);
    if (newPosition)
        *newPosition = mPosition;
    return S_OK;
}

HRESULT DummyIStream::CopyTo(IStream *, ULARGE_INTEGER count, ULARGE_INTEGER *read, ULARGE_INTEGER *written)
{
    if (read)
        *read = count;
    if (written)
        *written = count;
    return S_OK;
}

HRESULT DummyIStream::Stat(STATSTG *stat, DWORD)
{
    if (!stat)
        return E_POINTER;
    *stat = STATSTG{};
    stat->grfMode = STGM_WRITE;
    return S_OK;
}

HRESULT DummyIStream::Clone(IStream **out)
{
    if (out)
        *out = nullptr;
    return E_FAIL;
}
