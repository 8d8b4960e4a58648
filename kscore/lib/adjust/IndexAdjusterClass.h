#pragma once
// An adjuster class whose adjusters offer the items of a framework container as choices (a show's
// macros, profiles, pages ...). Its adjusters share one choice list that the class rebuilds at every
// change of the container, telling each live adjuster that its range changed; an adjuster asked for
// with kAdjusterSnapshotChoices gets a private copy of the choices that never changes.
//
// The container is watched through a separate observer object that does not keep the class alive:
// the class holds the container, and a container holds its observers, so observing directly would
// keep both alive for good.

#include "kscore/lib/adjust/DiscreteAdjuster.h"
#include "kscore/lib/adjust/ObjectStringAdapter.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/DListBase.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IAdjusterFactory.h"
#include "zaf/interfaces/IContainer.h"

#include <memory>

// A discrete adjuster made by an IndexAdjusterClass; it leaves the class's list of live adjusters
// when it is destroyed.
class DiscreteIndexAdjuster final : public ADJ::Discrete, public DListNode
{
public:
    DiscreteIndexAdjuster(LONG lifetime, ADJ::DiscreteData *choices, DWORD adjusterId, DWORD messageId)
        : Discrete(lifetime, choices, adjusterId, messageId)
    {
    }
};

// Answers IUnknown, IAdjusterClass and IContainerObserver.
class IndexAdjusterClass final : public ComObject<IAdjusterClass, IContainerObserver, Mixin<ZAFObjectDiags>>
{
public:
    // A new class with no reference yet, its choices filled from the container, watching it. A null
    // adapter means the items' names with their positions as data.
    static IndexAdjusterClass *Create(DWORD classId, const ORX::String &key, IContainer *container,
                                      std::unique_ptr<ObjectStringAdapter> adapter);

    HRESULT GetKey(ORX::String *key) override;
    HRESULT GetClassId(DWORD *classId) override;
    // A new discrete adjuster in counted lifetime, selecting the first choice.
    HRESULT CreateAdjuster(DWORD flags, DWORD adjusterId, DWORD messageId, IAdjuster **out) override;
    HRESULT CreateAdjuster(DWORD flags, IAdjuster **out) { return CreateAdjuster(flags, 0, 0, out); }

    // Every change of the container rebuilds the shared choices.
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return OnReset(nullptr); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return OnReset(nullptr); }
    HRESULT OnReset(IContainer *) override;
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return OnReset(nullptr); }

    ADJ::DiscreteData *SharedChoices() const { return mChoices.get(); }
    unsigned LiveAdjusterCount() const { return mLive.Count(); }

private:
    class Watch;

    IndexAdjusterClass(DWORD classId, const ORX::String &key, IContainer *container,
                       std::unique_ptr<ObjectStringAdapter> adapter);
    ~IndexAdjusterClass() override;

    void Fill(ADJ::DiscreteData &choices);

    UTIL::RefPtr<ADJ::DiscreteData> mChoices;
    ORX::String mKey;
    COMPtr<IContainer> mContainer;
    std::unique_ptr<ObjectStringAdapter> mAdapter;
    DList<DiscreteIndexAdjuster> mLive;
    DWORD mClassId;
    COMPtr<Watch> mWatch;
};
