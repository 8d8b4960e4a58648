/*
 * Keeps a grid in step with a container by watching it through a separate counted observer. A
 * single insertion or removal goes to the OnContainerChange hook, then to the remembered rows in
 * mRowItems, then to the grid. A reset instead rereads the whole container and matches old rows to
 * new ones by item address, which works only while mRowItems mirrors what the grid was last told.
 */
#include "kscore/lib/adjust/grid/IndexGridDataSource.h"

#include "platform/com/ComObject.h"

#include <algorithm>
#include <unordered_map>

class IndexGridDataSource::Watcher final : public ComObject<IContainerObserver>
{
public:
    explicit Watcher(IndexGridDataSource *source) : mSource(source) {}
    void Forget() { mSource = nullptr; }

    HRESULT OnItemInserted(IContainer *, DWORD position, IUnknown *) override
    {
        if (mSource)
        {
            mSource->OnContainerChange(static_cast<int>(position));
            auto &items = mSource->mRowItems;
            // A position past the remembered rows is clamped to the end, so the iterator stays
            // valid. The item is read back as ReadItems does it, because a later reset compares
            // these pointers.
            items.insert(items.begin() + std::min<std::size_t>(position, items.size()),
                         mSource->ItemAt(static_cast<int>(position)));
            mSource->NotifyInsertItem(static_cast<int>(position));
        }
        return S_OK;
    }
    HRESULT OnItemRemoved(IContainer *, DWORD position, IUnknown *) override
    {
        if (mSource)
        {
            mSource->OnContainerChange(static_cast<int>(position));
            auto &items = mSource->mRowItems;
            if (position < items.size())
                items.erase(items.begin() + position);
            mSource->NotifyDeleteItem(static_cast<int>(position));
        }
        return S_OK;
    }
    HRESULT OnReset(IContainer *) override
    {
        if (mSource)
        {
            mSource->OnContainerChange(-1);
            mSource->TellReset();
        }
        return S_OK;
    }
    // Every column of the row is painted again.
    HRESULT OnItemChanged(IContainer *, DWORD position, DWORD) override
    {
        if (mSource)
        {
            mSource->OnContainerChange(static_cast<int>(position));
            mSource->NotifyItemInvalid(static_cast<int>(position), -1);
        }
        return S_OK;
    }

private:
    IndexGridDataSource *mSource;
};

IndexGridDataSource::IndexGridDataSource(IContainer *container)
    : mContainer(container), mWatcher(new Watcher(this))
{
    if (mContainer)
        mContainer->AddObserver(mWatcher.get());
    mRowItems = ReadItems();
}

IndexGridDataSource::~IndexGridDataSource()
{
    // Both steps count: the container drops the watcher, and a watcher still referenced elsewhere
    // finds a null source and does nothing.
    if (mContainer)
        mContainer->RemoveObserver(mWatcher.get());
    mWatcher->Forget();
}

void IndexGridDataSource::Release()
{
    if (--mRefs == 0)
        delete this;
}

int IndexGridDataSource::GetNumRows()
{
    DWORD count = 0;
    if (!mContainer || FAILED(mContainer->GetCount(&count)))
        return 0;
    return static_cast<int>(count);
}

void IndexGridDataSource::OnContainerChange(int) {}

COMPtr<IUnknown> IndexGridDataSource::ItemAt(int row) const
{
    COMPtr<IUnknown> item;
    if (mContainer && row >= 0)
        mContainer->GetItem(static_cast<DWORD>(row), item.put());
    return item;
}

std::vector<COMPtr<IUnknown>> IndexGridDataSource::ReadItems() const
{
    DWORD count = 0;
    if (!mContainer || FAILED(mContainer->GetCount(&count)))
        count = 0;
    std::vector<COMPtr<IUnknown>> items(count);
    for (std::size_t row = 0; row < items.size(); ++row)
        items[row] = ItemAt(static_cast<int>(row));
    return items;
}

void IndexGridDataSource::TellReset()
{
    std::vector<COMPtr<IUnknown>> items = ReadItems();
    std::unordered_map<const IUnknown *, int> rowOf;
    rowOf.reserve(items.size());
    // Empty places get no entry, so an old empty row finds nothing below and stays -1. For an item
    // present twice, emplace keeps the first row.
    for (std::size_t row = 0; row < items.size(); ++row)
        if (items[row])
            rowOf.emplace(items[row].get(), static_cast<int>(row));
    // Indexed by old row, holding the new row or -1 for an item that has gone: old A, B, C and new
    // C, A give 1, -1, 0.
    std::vector<int> rowOfOld(mRowItems.size(), -1);
    for (std::size_t row = 0; row < mRowItems.size(); ++row)
        if (const auto found = rowOf.find(mRowItems[row].get()); found != rowOf.end())
            rowOfOld[row] = found->second;
    mRowItems = std::move(items);
    NotifyRevert(rowOfOld);
}
