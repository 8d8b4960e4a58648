#include "kscore/lib/adjust/grid/IndexGridDataSource.h"

#include "platform/com/ComObject.h"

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
            mSource->NotifyInsertItem(static_cast<int>(position));
        }
        return S_OK;
    }
    HRESULT OnItemRemoved(IContainer *, DWORD position, IUnknown *) override
    {
        if (mSource)
        {
            mSource->OnContainerChange(static_cast<int>(position));
            mSource->NotifyDeleteItem(static_cast<int>(position));
        }
        return S_OK;
    }
    HRESULT OnReset(IContainer *) override
    {
        if (mSource)
        {
            mSource->OnContainerChange(-1);
            mSource->NotifyRevert();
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
}

IndexGridDataSource::~IndexGridDataSource()
{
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
