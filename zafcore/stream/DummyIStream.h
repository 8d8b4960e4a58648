#pragma once
// An IStream that stores nothing and counts: a write moves the position and raises the high-water size,
// so that an output stream over it learns how many bytes its contents would take. It cannot be read.

#include "platform/Storage.h"
#include "platform/com/ComPart.h"

#include <cstdint>

class DummyIStream final : public ComObject<IStream>
{
public:
    // E_FAIL.
    HRESULT Read(void *buffer, ULONG count, ULONG *read) override;
    // Reports the whole count as written; S_OK.
    HRESULT Write(const void *buffer, ULONG count, ULONG *written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER) override { return S_OK; }
    // Reports the count as read and as written.
    HRESULT CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *read,
                   ULARGE_INTEGER *written) override;
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    // A zeroed record whose mode is STGM_WRITE.
    HRESULT Stat(STATSTG *stat, DWORD flags) override;
    // Null, E_FAIL.
    HRESULT Clone(IStream **out) override;

    std::uint64_t Size() const { return mSize; }

private:
    std::uint64_t mPosition = 0;
    std::uint64_t mSize = 0;
};
