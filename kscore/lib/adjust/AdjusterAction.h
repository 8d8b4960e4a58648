#pragma once
// The undo actions of adjusters. An AdjusterAction is one value change of one adjuster; an
// AdjusterSiteAction is any number of changes to one site, captured as two saved states. Both are
// named by the site's undo text ("Modify param " and the adjuster's name).
//
// An AdjusterAction holds a reference on the adjuster's site (and on the adjuster), so an edit
// undone or redone after the edited object has left the show still acts on a live object. At each
// do and undo it finds the adjuster again by id in the site's own list, so it reaches the adjuster
// that the site holds under that id at that moment; when the site no longer has one, the action
// does nothing and reports that nothing was done.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ActionBase.h"

// T is the adjuster class, V its value type; T::ApplyActionValue (const V &) applies a value by
// T's change protocol.
template <class T, class V> class AdjusterAction final : public ActionBase
{
public:
    AdjusterAction(T *adjuster, V oldValue, V newValue)
        : ActionBase(UndoTextFor(adjuster)), mOldValue(std::move(oldValue)), mNewValue(std::move(newValue)),
          mSite(adjuster->Site()), mAdjusterId(adjuster->GetId()), mAdjuster(adjuster)
    {
        SetDiagnosticName("AdjusterAction");
    }

    const V &OldValue() const { return mOldValue; }
    const V &NewValue() const { return mNewValue; }

protected:
    bool DoIt() override { return apply(mNewValue); }
    void UndoIt() override { apply(mOldValue); }

private:
    ~AdjusterAction() override = default;

    static ORX::String UndoTextFor(T *adjuster)
    {
        IAdjusterSite *site = adjuster->Site();
        return site ? site->UndoText(adjuster) : ORX::String();
    }

    T *target() const
    {
        if (!mSite)
            return dynamic_cast<T *>(mAdjuster.get());
        auto *site = dynamic_cast<AdjusterSite *>(mSite.get());
        return site ? dynamic_cast<T *>(site->FindAdjuster(mAdjusterId)) : nullptr;
    }

    bool apply(const V &value)
    {
        T *adjuster = target();
        if (!adjuster)
            return false;
        adjuster->ApplyActionValue(value);
        return true;
    }

    V mOldValue;
    V mNewValue;
    COMPtr<IAdjusterSite> mSite;
    DWORD mAdjusterId;
    COMPtr<IAdjuster> mAdjuster;
};

// Changes to one site captured as the states before and after; holds the site and both states.
class AdjusterSiteAction final : public ActionBase
{
public:
    AdjusterSiteAction(const ORX::String &name, IAdjusterSite *site, IAdjusterSiteState *before,
                       IAdjusterSiteState *after);

protected:
    // Restores the after state; false when the site refuses it.
    bool DoIt() override;
    // Restores the before state.
    void UndoIt() override;

private:
    ~AdjusterSiteAction() override;

    COMPtr<IAdjusterSiteState> mBefore;
    COMPtr<IAdjusterSiteState> mAfter;
    COMPtr<IAdjusterSite> mSite;
};
