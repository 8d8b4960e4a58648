#pragma once
// A chained hash table whose entries come from a pool of fixed-size blocks, so that inserting and
// removing costs no allocation once a block is there: a removed entry goes back to the pool's free
// list, and a block of entries is allocated only when the free list is empty. Clear frees every block
// at once.

#include "platform/Types.h"

#include <cstddef>
#include <functional>
#include <new>
#include <vector>

// Entries of one size, handed out from blocks of entriesPerBlock entries each.
class EntryPool
{
public:
    EntryPool(std::size_t entrySize, DWORD entriesPerBlock);
    ~EntryPool();
    EntryPool(const EntryPool &) = delete;
    EntryPool &operator=(const EntryPool &) = delete;

    // Raw memory for one entry: the head of the free list, after adding a block when the list is empty.
    void *Take();
    // An entry taken from this pool goes back to the head of the free list.
    void Give(void *entry);
    // Allocates one block, links it at the head of the block list and threads its entries, in address
    // order, into the free list ahead of what it held.
    void AddBlock();
    // Frees every block; every entry taken before is gone.
    void FreeAll();

    DWORD BlockCount() const { return mBlockCount; }

private:
    struct Link
    {
        Link *next;
    };

    std::size_t mEntrySize;
    DWORD mEntriesPerBlock;
    Link *mFree = nullptr;
    Link *mBlocks = nullptr;
    DWORD mBlockCount = 0;
};

// Key to value, each key at most once. Hash gives a 32-bit value of a key (taken modulo the bucket
// count); Equal decides whether two keys are the same.
template <class Key, class Value, class Hash, class Equal = std::equal_to<Key>> class PooledHashTable
{
public:
    // At least one bucket and one entry a block.
    PooledHashTable(DWORD bucketCount, DWORD entriesPerBlock, Hash hash = Hash(), Equal equal = Equal())
        : mBuckets(bucketCount ? bucketCount : 1, nullptr), mPool(sizeof(Entry), entriesPerBlock),
          mHash(std::move(hash)), mEqual(std::move(equal))
    {
    }
    ~PooledHashTable() { Clear(); }
    PooledHashTable(const PooledHashTable &) = delete;
    PooledHashTable &operator=(const PooledHashTable &) = delete;

    // False, and the table unchanged, when an equal key is already there.
    bool Insert(const Key &key, const Value &value)
    {
        Entry *&head = BucketOf(key);
        for (Entry *entry = head; entry; entry = entry->next)
            if (mEqual(entry->key, key))
                return false;
        head = new (mPool.Take()) Entry{head, key, value};
        ++mCount;
        return true;
    }

    // The value stored under the key, null when the key is not there.
    Value *Find(const Key &key)
    {
        for (Entry *entry = BucketOf(key); entry; entry = entry->next)
            if (mEqual(entry->key, key))
                return &entry->value;
        return nullptr;
    }

    // False when the key is not there.
    bool Remove(const Key &key)
    {
        for (Entry **link = &BucketOf(key); *link; link = &(*link)->next)
        {
            Entry *entry = *link;
            if (mEqual(entry->key, key))
            {
                *link = entry->next;
                entry->~Entry();
                mPool.Give(entry);
                --mCount;
                return true;
            }
        }
        return false;
    }

    // Empties every bucket and frees every pool block.
    void Clear()
    {
        for (Entry *&head : mBuckets)
        {
            while (Entry *entry = head)
            {
                head = entry->next;
                entry->~Entry();
            }
        }
        mPool.FreeAll();
        mCount = 0;
    }

    DWORD Count() const { return mCount; }
    const EntryPool &Pool() const { return mPool; }

private:
    struct Entry
    {
        Entry *next;
        Key key;
        Value value;
    };

    Entry *&BucketOf(const Key &key) { return mBuckets[static_cast<DWORD>(mHash(key)) % mBuckets.size()]; }

    std::vector<Entry *> mBuckets;
    EntryPool mPool;
    DWORD mCount = 0;
    Hash mHash;
    Equal mEqual;
};
