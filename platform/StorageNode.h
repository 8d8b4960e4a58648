#pragma once
// One element of an in-memory structured-storage tree, and the rules that element names and access
// modes follow. Storage and stream objects share nodes; a node is changed only under the mutex of
// the tree it belongs to.

#include "platform/Storage.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

// Compound files hold element names of at most 31 UTF-16 units (32 with the terminator).
constexpr std::size_t kMaxElementNameLength = 31;
// Compound files of version 3 keep stream sizes in 32 bits, and readers treat them as signed.
constexpr std::uint64_t kMaxStreamSize = 0x7FFFFFFF;

struct StorageNode
{
    std::u16string name;
    DWORD type = STGTY_STREAM;
    CLSID clsid{};
    std::vector<BYTE> data;                             // a stream's bytes
    std::vector<std::shared_ptr<StorageNode>> children; // a storage's elements, oldest first
    // Set when the element was destroyed or replaced; objects still open on it then fail.
    bool detached = false;

    static std::shared_ptr<StorageNode> MakeStorage(std::u16string name = {});
    static std::shared_ptr<StorageNode> MakeStream(std::u16string name);

    // The element of that name (compared without case, as compound files do), or null.
    std::shared_ptr<StorageNode> Find(std::u16string_view elementName) const;
    // Position of the element in children, or children.size().
    std::size_t IndexOf(std::u16string_view elementName) const;
    // Marks this element and everything below it as detached.
    void Detach();
    // An independent copy of this element and everything below it.
    std::shared_ptr<StorageNode> DeepCopy() const;
};

bool SameElementName(std::u16string_view a, std::u16string_view b);
// S_OK, STG_E_INVALIDPOINTER for a null name, or STG_E_INVALIDNAME: empty, longer than
// kMaxElementNameLength, holding one of \ / : ! or a broken surrogate pair.
HRESULT CheckElementName(const char16_t *name);

// Access modes: STG_E_INVALIDFLAG for bits or combinations that are not offered (transacted mode,
// an access value of 3, unknown share values or flags); STGM_CREATE only where allowCreate.
HRESULT CheckMode(DWORD mode, bool allowCreate);
inline bool ModeReads(DWORD mode)
{
    return (mode & 3) != STGM_WRITE;
}
inline bool ModeWrites(DWORD mode)
{
    return (mode & 3) != STGM_READ;
}

// Fills a STATSTG for the element; the name (allocated with CoTaskMemAlloc) unless flags hold
// STATFLAG_NONAME. A null name argument gives a null pwcsName.
HRESULT FillStat(STATSTG *stat, DWORD flags, DWORD type, const std::u16string *name, std::uint64_t size,
                 DWORD mode, const CLSID &clsid);

// Runs an operation of a storage interface, turning a failed allocation into E_OUTOFMEMORY so that
// no exception crosses the interface.
template <class Operation> HRESULT GuardAllocation(Operation &&operation)
{
    try
    {
        return operation();
    }
    catch (const std::bad_alloc &)
    {
        return E_OUTOFMEMORY;
    }
}
