#pragma once
// An ordered list of interface references (one reference each, no duplicates) that may change while
// it is being walked. A walk goes over a snapshot taken when it starts, whose elements stay alive until
// the walk ends; it skips elements removed before their turn came, and elements added during the walk
// wait for the next one.

#include "platform/com/COMPtr.h"

#include <algorithm>
#include <memory>
#include <vector>

template <class I> class WalkableList
{
public:
    WalkableList() = default;
    WalkableList(const WalkableList &) = delete;
    WalkableList &operator=(const WalkableList &) = delete;
    ~WalkableList() { Clear(); }

    // false when the element is already in the list.
    bool Add(I *item)
    {
        if (Contains(item))
            return false;
        mEntries.push_back(std::make_shared<Entry>(Entry{COMPtr<I>(item)}));
        return true;
    }

    // false when the element is not in the list; the rest keep their order.
    bool Remove(I *item)
    {
        auto at = find(item);
        if (at == mEntries.end())
            return false;
        // Released only after the list is consistent again: the release may call back into it.
        std::shared_ptr<Entry> removed = std::move(*at);
        removed->active = false;
        mEntries.erase(at);
        return true;
    }

    void Clear()
    {
        auto removed = std::move(mEntries);
        mEntries.clear();
        for (auto &entry : removed)
            entry->active = false;
    }

    bool Contains(I *item) const { return find(item) != mEntries.end(); }
    std::size_t Count() const { return mEntries.size(); }

    // Calls visit(I*) for each element of the snapshot that is still in the list; a visit that answers
    // true ends the walk, and Walk answers true then.
    template <class Visit> bool Walk(Visit visit)
    {
        const auto snapshot = mEntries;
        for (const auto &entry : snapshot)
        {
            if (entry->active && visit(entry->item.get()))
                return true;
        }
        return false;
    }

private:
    struct Entry
    {
        COMPtr<I> item;
        bool active = true;
    };

    auto find(I *item) const
    {
        return std::find_if(mEntries.begin(), mEntries.end(),
                            [item](const auto &entry) { return entry->item.get() == item; });
    }

    std::vector<std::shared_ptr<Entry>> mEntries;
};
