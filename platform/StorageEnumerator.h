#pragma once
// The enumerator of a storage's elements: a snapshot of names, kinds, sizes and classes taken when
// the enumeration began, shared by its clones.

#include "platform/Storage.h"
#include "platform/com/ComObject.h"

#include <memory>
#include <string>
#include <vector>

struct StorageEntry
{
    std::u16string name;
    DWORD type = STGTY_STREAM;
    std::uint64_t size = 0;
    CLSID clsid{};
};

class StorageEnumerator final : public SharedComObject<IEnumSTATSTG>
{
public:
    explicit StorageEnumerator(std::shared_ptr<const std::vector<StorageEntry>> entries,
                               std::size_t position = 0);

    // Each STATSTG handed out owns its name (free it with CoTaskMemFree). S_FALSE when fewer than
    // count were left; fetched may be null only when count is 1.
    HRESULT Next(ULONG count, STATSTG *out, ULONG *fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumSTATSTG **out) override;

private:
    ~StorageEnumerator() override = default;

    std::shared_ptr<const std::vector<StorageEntry>> mEntries;
    std::size_t mPosition;
};
