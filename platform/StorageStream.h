#pragma once
// A stream of a storage tree, or a stream standing alone in memory: a view with its own seek
// position on bytes that every object opened on the same element shares.

#include "platform/StorageDocument.h"
#include "platform/com/ComObject.h"

#include <memory>

class StorageStream final : public SharedComObject<IStream>
{
public:
    StorageStream(std::shared_ptr<StorageDocument> document, std::shared_ptr<StorageNode> node, DWORD mode,
                  std::uint64_t position = 0);

    // Reads stop at the end of the stream (S_OK with fewer bytes). Writes past the end grow the
    // stream, filling any gap with zeros.
    HRESULT Read(void *buffer, ULONG count, ULONG *read) override;
    HRESULT Write(const void *buffer, ULONG count, ULONG *written) override;
    // The position may lie beyond the end; before the start it is STG_E_INVALIDFUNCTION.
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER *newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream *target, ULARGE_INTEGER count, ULARGE_INTEGER *read,
                   ULARGE_INTEGER *written) override;
    // A stream writes through to its tree: nothing to commit or revert.
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    // Compound file streams offer no region locks: STG_E_INVALIDFUNCTION.
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT Stat(STATSTG *stat, DWORD flags) override;
    // A second stream on the same bytes, starting at this one's position and moving on its own.
    HRESULT Clone(IStream **out) override;

private:
    ~StorageStream() override = default;
    // S_OK, or STG_E_REVERTED once the element was destroyed or replaced. Mutex held.
    HRESULT CheckUsable() const;

    std::shared_ptr<StorageDocument> mDocument;
    std::shared_ptr<StorageNode> mNode;
    DWORD mMode;
    std::uint64_t mPosition;
};
