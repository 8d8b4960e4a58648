#include "zaf/client/PooledHashTable.h"

#include <algorithm>

namespace {
// Entries and the block's leading link are laid out on this boundary, so any entry type fits.
constexpr std::size_t kAlignment = alignof(std::max_align_t);

constexpr std::size_t RoundUp(std::size_t size)
{
    return (size + kAlignment - 1) / kAlignment * kAlignment;
}
} // namespace

EntryPool::EntryPool(std::size_t entrySize, DWORD entriesPerBlock)
    : mEntrySize(RoundUp(std::max(entrySize, sizeof(Link)))),
      mEntriesPerBlock(std::max<DWORD>(entriesPerBlock, 1))
{
}

EntryPool::~EntryPool()
{
    FreeAll();
}

void *EntryPool::Take()
{
    if (!mFree)
        AddBlock();
    Link *entry = mFree;
    mFree = entry->next;
    return entry;
}

void EntryPool::Give(void *entry)
{
    mFree = new (entry) Link{mFree};
}

void EntryPool::AddBlock()
{
    BYTE *block = static_cast<BYTE *>(::operator new(RoundUp(sizeof(Link)) + mEntriesPerBlock * mEntrySize));
    mBlocks = new (block) Link{mBlocks};
    ++mBlockCount;
    BYTE *first = block + RoundUp(sizeof(Link));
    // From the last entry down, so that the list runs in address order from the block's first entry.
    for (DWORD i = mEntriesPerBlock; i-- > 0;)
        mFree = new (first + i * mEntrySize) Link{mFree};
}

void EntryPool::FreeAll()
{
    while (Link *block = mBlocks)
    {
        mBlocks = block->next;
        ::operator delete(block);
    }
    mFree = nullptr;
    mBlockCount = 0;
}
