/*
 * Carries out and takes back changes to the live mimic and to the children of composite light
 * sources. The constructors copy the target state and, but for selection changes, the state to go
 * back to, so DoIt and UndoIt mostly write stored data. MimicSnapshot is the shared carrier of
 * that state: MimicStateChange restores one in each direction, and MimicRelease uses one for its
 * undo. Undo writes whole stored states rather than differences, so actions need to be undone in
 * the reverse of the order they were done.
 */
#include "kscore/engine/MimicActions.h"

#include "kscore/model/AttributeValues.h"
#include "kscore/model/IKSModel.h"

#include <algorithm>

// Both blocks are made from the same map, so index i means the same attribute in each. An
// uncontrolled attribute stored at 40 while the output has it at 10 comes back as 10; a controlled
// one keeps its stored value or target even where the output differs.
SceneDataPtr MimicSnapshot::ShownValues(Mimic &mimic, bool targets)
{
    IChannelMap *map = mimic.ChannelMap();
    SceneDataPtr values(SceneData::Create(map));
    SceneDataPtr output(SceneData::Create(map));
    if (targets)
        mimic.CopyTargets(*values);
    else
        mimic.CopyValues(*values);
    mimic.CopyOutput(*output);
    const AttributeSelection controlled = mimic.GetControlled();
    AttributeValues shown(nullptr, values.get());
    const AttributeValues rendered(nullptr, output.get());
    const DWORD count = std::min(map->GetAttributeCount(), kMaxAttributes);
    for (DWORD i = 0; i < count; ++i)
        if (!controlled.IsSelected(i))
            shown.CopyAttribute(i, rendered);
    return values;
}

MimicSnapshot::MimicSnapshot(Mimic &mimic, bool withSelection)
    : values(SceneData::Create(mimic.ChannelMap())), controlled(mimic.GetControlled()),
      selection(mimic.GetSelection()), withSelection(withSelection)
{
    mimic.CopyValues(*values);
}

// CreateCopy gives the copy a value block of its own, so a builder that goes on changing its
// snapshot does not change the one an action holds.
MimicSnapshot::MimicSnapshot(const MimicSnapshot &other)
    : values(SceneData::CreateCopy(*other.values)), controlled(other.controlled), selection(other.selection),
      withSelection(other.withSelection)
{
}

void MimicSnapshot::Restore(Mimic &mimic) const
{
    // The controlled set is written after the values, so whatever SetMimicValues does to it is
    // replaced by the stored set.
    mimic.SetMimicValues(*values, 0);
    mimic.SetControlled(controlled);
    if (withSelection)
        mimic.SetSelection(selection);
}

// mPrevious gets the new selection only as a starting value; DoIt replaces it with the real one
// before UndoIt needs it.
SelectMimicChannels::SelectMimicChannels(Mimic &mimic, const AttributeSelection &selection)
    : ActionBase("Change Mimic Selection"), mMimic(mimic), mSelection(selection), mPrevious(selection)
{
    SetDiagnosticName("SelectMimicChannels");
}

SelectMimicChannels::SelectMimicChannels(Mimic &mimic, DWORD firstChannel, DWORD endChannel, DWORD firstType,
                                         DWORD endType, bool select)
    : ActionBase("Change Mimic Selection"), mMimic(mimic), mSelection(mimic.GetSelection()),
      mPrevious(mSelection), mRange(true), mFirstChannel(firstChannel), mEndChannel(endChannel),
      mFirstType(firstType), mEndType(endType), mSelect(select)
{
    SetDiagnosticName("SelectMimicChannels");
}

SelectMimicChannels::~SelectMimicChannels() = default;

bool SelectMimicChannels::DoIt()
{
    mPrevious = mMimic.GetSelection();
    if (mRange)
    {
        // The range is applied to the selection present now, not to the last result, so doing the
        // action again after an undo follows what is selected then.
        mSelection = mPrevious;
        mSelection.SelectRange(mPrevious.ChannelMap(), mFirstChannel, mEndChannel, mFirstType, mEndType,
                               mSelect);
    }
    mMimic.SetSelection(mSelection);
    return true;
}

void SelectMimicChannels::UndoIt()
{
    mMimic.SetSelection(mPrevious);
}

// The before state is read here, so the action has to be made before the new values reach the
// mimic. The given values are copied, and the maker may drop its block afterwards.
AdjustMimicAction::AdjustMimicAction(Mimic &mimic, const SceneData &after, DWORD fadeMs, bool resetGroup)
    : ActionBase("Adjust Mimic"), mMimic(mimic), mBefore(MimicSnapshot::ShownValues(mimic, true)),
      mAfter(SceneData::CreateCopy(after)), mFadeMs(fadeMs), mResetGroup(resetGroup)
{
    SetDiagnosticName("AdjustMimicAction");
}

AdjustMimicAction::~AdjustMimicAction() = default;

bool AdjustMimicAction::DoIt()
{
    mMimic.SetMimicValues(*mAfter, mFadeMs);
    if (mResetGroup)
        mMimic.InvalidateGroup();
    return true;
}

void AdjustMimicAction::UndoIt()
{
    mMimic.SetMimicValues(*mBefore, 0);
    mMimic.InvalidateGroup();
}

// The before state takes its withSelection flag from the target, so both directions touch the same
// parts. With a partial target, an undo leaves alone a selection made in the meantime.
MimicStateChange::MimicStateChange(const ORX::String &name, Mimic &mimic, const MimicSnapshot &after)
    : ActionBase(name), mMimic(mimic), mBefore(mimic, after.withSelection), mAfter(after)
{
}

MimicStateChange::~MimicStateChange() = default;

bool MimicStateChange::DoIt()
{
    mAfter.Restore(mMimic);
    return true;
}

void MimicStateChange::UndoIt()
{
    mBefore.Restore(mMimic);
}

ChangeMimic::ChangeMimic(Mimic &mimic, const MimicSnapshot &after)
    : MimicStateChange("Change mimic", mimic, after)
{
    SetDiagnosticName("ChangeMimic");
}

ModifyMimicChannels::ModifyMimicChannels(const ORX::String &name, Mimic &mimic, const MimicSnapshot &after)
    : MimicStateChange(name, mimic, after)
{
    SetDiagnosticName("ModifyMimicChannels");
}

MimicRelease::MimicRelease(const ORX::String &name, Mimic &mimic, bool selectedOnly)
    : ActionBase(name), mMimic(mimic), mBefore(mimic, true), mSelectedOnly(selectedOnly)
{
}

MimicRelease::~MimicRelease() = default;

bool MimicRelease::DoIt()
{
    // The selection stored at the making is used, not the present one, so doing the action again
    // releases the same attributes.
    if (mSelectedOnly)
        mMimic.Release(mBefore.selection);
    else
        mMimic.ReleaseAll();
    return true;
}

void MimicRelease::UndoIt()
{
    mBefore.Restore(mMimic);
}

RevertMimic::RevertMimic(Mimic &mimic) : MimicRelease("Revert", mimic, false)
{
    SetDiagnosticName("RevertMimic");
}

RevertSelectedMimic::RevertSelectedMimic(Mimic &mimic) : MimicRelease("Revert Selected", mimic, true)
{
    SetDiagnosticName("RevertSelectedMimic");
}

EffectChildAction::EffectChildAction(const ORX::String &name, ICompositeLightSource *composite,
                                     ILightSource *child, bool show)
    : ActionBase(name), mComposite(composite), mChild(child), mShow(show)
{
}

EffectChildAction::~EffectChildAction() = default;

bool EffectChildAction::add()
{
    WORD has = 0;
    // The null tests come first because the later terms call through the pointers. A child already
    // there gives false, so that an undo does not remove a child this action never added.
    if (!mComposite || !mChild || FAILED(mComposite->HasChild(mChild.get(), &has)) || has)
        return false;
    // Only S_OK counts as done; another success code such as S_FALSE does not. Undoing a hide also
    // comes through here, so the child returns at level 255.
    return mComposite->AddChild(mChild.get(), 255) == S_OK;
}

bool EffectChildAction::remove()
{
    return mComposite && mChild && mComposite->RemoveChild(mChild.get()) == S_OK;
}

bool EffectChildAction::DoIt()
{
    mDone = mShow ? add() : remove();
    return mDone;
}

void EffectChildAction::UndoIt()
{
    // Only what the action itself changed is put back.
    if (!mDone)
        return;
    if (mShow)
        remove();
    else
        add();
    // Cleared so that a second undo without a new DoIt changes nothing.
    mDone = false;
}

AddChildAction::AddChildAction(ICompositeLightSource *composite, ILightSource *child)
    : EffectChildAction("Show Effect", composite, child, true)
{
    SetDiagnosticName("AddChildAction");
}

RemoveChildAction::RemoveChildAction(ICompositeLightSource *composite, ILightSource *child)
    : EffectChildAction("Hide Effect", composite, child, false)
{
    SetDiagnosticName("RemoveChildAction");
}

// DoIt replaces the mimic's whole map, so the given one has to contain the entries that should
// stay as well as the changed ones.
SetProfileAction::SetProfileAction(Mimic &mimic, const Mimic::ProfileMap &profiles)
    : ActionBase("Change Channel/Attribute profiles"), mMimic(mimic), mProfiles(profiles),
      mPrevious(mimic.GetProfiles())
{
    SetDiagnosticName("SetProfileAction");
}

SetProfileAction::~SetProfileAction() = default;

bool SetProfileAction::DoIt()
{
    mMimic.SetProfiles(mProfiles);
    return true;
}

void SetProfileAction::UndoIt()
{
    mMimic.SetProfiles(mPrevious);
}
