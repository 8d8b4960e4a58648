/*
 * Walks a fixed list of storage entries and hands them out as STATSTG records. The list is shared
 * and constant, so a clone needs just its own position, which stays between 0 and the list's size.
 */
#include "platform/StorageEnumerator.h"

#include "platform/StorageNode.h"

#include <algorithm>

StorageEnumerator::StorageEnumerator(std::shared_ptr<const std::vector<StorageEntry>> entries,
                                     std::size_t position)
    : mEntries(std::move(entries)), mPosition(position)
{
}

HRESULT StorageEnumerator::Next(ULONG count, STATSTG *out, ULONG *fetched)
{
    if (fetched)
        *fetched = 0;
    if (!out || (!fetched && count != 1))
        return STG_E_INVALIDPOINTER;
    ULONG done = 0;
    // With 3 entries left and count 5, done ends at 3, the position moves by 3 and the result is
    // S_FALSE.
    while (done < count && mPosition + done < mEntries->size())
    {
        const StorageEntry &entry = (*mEntries)[mPosition + done];
        HRESULT hr =
            FillStat(&out[done], STATFLAG_DEFAULT, entry.type, &entry.name, entry.size, 0, entry.clsid);
        if (FAILED(hr))
        {
            // The names already allocated are freed, because the caller gets an error and no
            // count. mPosition has not moved, so the next call starts at the same entry.
            for (ULONG i = 0; i < done; ++i)
            {
                CoTaskMemFree(out[i].pwcsName);
                out[i].pwcsName = nullptr;
            }
            return hr;
        }
        ++done;
    }
    mPosition += done;
    if (fetched)
        *fetched = done;
    return done == count ? S_OK : S_FALSE;
}

HRESULT StorageEnumerator::Skip(ULONG count)
{
    std::size_t left = mEntries->size() - mPosition;
    std::size_t skipped = std::min<std::size_t>(count, left);
    mPosition += skipped;
    return skipped == count ? S_OK : S_FALSE;
}

HRESULT StorageEnumerator::Reset()
{
    mPosition = 0;
    return S_OK;
}

HRESULT StorageEnumerator::Clone(IEnumSTATSTG **out)
{
    if (!out)
        return STG_E_INVALIDPOINTER;
    *out = nullptr;
    return GuardAllocation([&] {
        *out = new StorageEnumerator(mEntries, mPosition);
        return S_OK;
    });
}
