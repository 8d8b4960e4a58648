/*
 * Builds a choice list from a container's items and hands out adjusters that select from it. A
 * change in the container reaches the Watch, which calls OnReset; that refills the shared list in
 * place and then notifies the live adjusters. Snapshot adjusters get a list of their own and are
 * not entered in the live list, so later changes do not reach them.
 */
#include "kscore/lib/adjust/IndexAdjusterClass.h"

// Forwards the container's notifications to its class while the class lives.
class IndexAdjusterClass::Watch final : public ComObject<IContainerObserver>
{
public:
    explicit Watch(IndexAdjusterClass *owner) : mOwner(owner) {}
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return forward(); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return forward(); }
    HRESULT OnReset(IContainer *) override { return forward(); }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return forward(); }

    void Forget() { mOwner = nullptr; }

private:
    ~Watch() override = default;
    // One handler is enough for the four notices, because the list is rebuilt whole whatever
    // changed; OnReset does not read its argument.
    HRESULT forward() { return mOwner ? mOwner->OnReset(nullptr) : S_OK; }

    IndexAdjusterClass *mOwner;
};

IndexAdjusterClass *IndexAdjusterClass::Create(DWORD classId, const ORX::String &key, IContainer *container,
                                               std::unique_ptr<ObjectStringAdapter> adapter)
{
    if (!adapter)
        adapter = std::make_unique<NamedObjectStringAdapter>();
    return new IndexAdjusterClass(classId, key, container, std::move(adapter));
}

IndexAdjusterClass::IndexAdjusterClass(DWORD classId, const ORX::String &key, IContainer *container,
                                       std::unique_ptr<ObjectStringAdapter> adapter)
    : mChoices(new ADJ::DiscreteData), mKey(key), mContainer(container), mAdapter(std::move(adapter)),
      mClassId(classId), mWatch(new Watch(this))
{
    SetDiagnosticName("IndexAdjusterClass");
    // Adjusters are reference counted and belong to their callers, so the live list must not own
    // them.
    mLive.SetOwnsNodes(false);
    Fill(*mChoices);
    if (mContainer)
        mContainer->AddObserver(mWatch.get());
}

IndexAdjusterClass::~IndexAdjusterClass()
{
    // Cut the link first: the container may hold a reference to the watch beyond this point, and a
    // late notice must not reach a destroyed class.
    mWatch->Forget();
    if (mContainer)
        mContainer->RemoveObserver(mWatch.get());
    // Adjusters may outlive the class, so they are unlinked here. Their own references keep the
    // shared choices alive.
    mLive.RemoveAll();
}

HRESULT IndexAdjusterClass::GetKey(ORX::String *key)
{
    if (!key)
        return E_POINTER;
    *key = mKey;
    return S_OK;
}

HRESULT IndexAdjusterClass::GetClassId(DWORD *classId)
{
    if (!classId)
        return E_POINTER;
    *classId = mClassId;
    return S_OK;
}

void IndexAdjusterClass::Fill(ADJ::DiscreteData &choices)
{
    if (!mContainer)
        return;
    DWORD count = 0;
    mContainer->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IUnknown> item;
        mContainer->GetItem(i, item.put());
        choices.AddItem(mAdapter->ItemText(i, item.get()), mAdapter->ItemData(i, item.get()));
    }
}

HRESULT IndexAdjusterClass::CreateAdjuster(DWORD flags, DWORD adjusterId, DWORD messageId, IAdjuster **out)
{
    if (!out)
        return E_POINTER;
    DiscreteIndexAdjuster *adjuster = nullptr;
    if (flags & kAdjusterSnapshotChoices)
    {
        // The local reference ends with this block; the adjuster's own reference then keeps the
        // snapshot.
        UTIL::RefPtr<ADJ::DiscreteData> snapshot(new ADJ::DiscreteData);
        Fill(*snapshot);
        adjuster =
            new DiscreteIndexAdjuster(Adjuster::CountedLifetime, snapshot.get(), adjusterId, messageId);
    }
    else
    {
        adjuster =
            new DiscreteIndexAdjuster(Adjuster::CountedLifetime, mChoices.get(), adjusterId, messageId);
        mLive.AddTail(adjuster);
    }
    adjuster->AddRef();
    *out = adjuster;
    return S_OK;
}

HRESULT IndexAdjusterClass::OnReset(IContainer *)
{
    // The same list object is emptied and refilled, so adjusters see the new choices without being
    // given another list. Their selected indexes are not touched here.
    mChoices->Clear();
    Fill(*mChoices);
    mLive.ForEach([](DiscreteIndexAdjuster *adjuster) {
        // The range notice goes out only once the list is complete, so a receiver that reads the
        // choices finds the new ones; the value notice follows because the selected index may now
        // name another text.
        adjuster->ZAFSubject::Notify(kAdjusterRangeChanged, nullptr);
        adjuster->NotifyChanged(false);
        return 0u;
    });
    return S_OK;
}
