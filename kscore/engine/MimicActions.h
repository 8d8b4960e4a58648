#pragma once
// The undoable changes of the live mimic. Each action holds the mimic by plain pointer (the mimic lives
// as long as the engine) and light sources by reference. A selection change records the selection it
// replaces each time it is done; every other action records its before state once, when it is made.

#include "kscore/engine/ILightSource.h"
#include "kscore/engine/Mimic.h"
#include "kscore/model/AttributeSelection.h"
#include "kscore/model/IProfile.h"
#include "kscore/model/SceneData.h"
#include "zaf/client/ActionBase.h"

// The mimic's values, controlled set and (unless partial) selection at one moment.
struct MimicSnapshot
{
    // The value block, with every attribute the mimic does not control at its present output: what the
    // stage shows, so that an attribute held at these values shows what it showed. With targets, fading
    // attributes are at their targets (Mimic::CopyTargets), for new values that leave their fades going.
    static SceneDataPtr ShownValues(Mimic &mimic, bool targets = false);

    MimicSnapshot(Mimic &mimic, bool withSelection);
    MimicSnapshot(const MimicSnapshot &other);
    // Values at once (ending every fade), then the controlled set, then the selection.
    void Restore(Mimic &mimic) const;

    SceneDataPtr values;
    AttributeSelection controlled;
    AttributeSelection selection;
    bool withSelection;
};

// "Change Mimic Selection": an explicit new selection, or a range of channels and types set or cleared
// in the selection present when it is done.
class SelectMimicChannels final : public ActionBase
{
public:
    SelectMimicChannels(Mimic &mimic, const AttributeSelection &selection);
    SelectMimicChannels(Mimic &mimic, DWORD firstChannel, DWORD endChannel, DWORD firstType, DWORD endType,
                        bool select);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~SelectMimicChannels() override;

    Mimic &mMimic;
    AttributeSelection mSelection;
    AttributeSelection mPrevious;
    bool mRange = false;
    DWORD mFirstChannel = 0;
    DWORD mEndChannel = 0;
    DWORD mFirstType = 0;
    DWORD mEndType = 0;
    bool mSelect = false;
};

// "Adjust Mimic": the mimic takes the new values, fading over the time; undo returns the values shown when
// the action was made at once, an attribute still fading there at the value it was going to (the value the
// step before set, which its own undo takes back), not at a point of its way. Attributes it took stay
// controlled after an undo, and the selection stays. Doing it with resetGroup makes the mimic's next group
// step take new bases; a group step itself keeps them. An undo always does: the values it brings back are not
// where the group's offsets left them.
class AdjustMimicAction final : public ActionBase
{
public:
    AdjustMimicAction(Mimic &mimic, const SceneData &after, DWORD fadeMs, bool resetGroup);

    DWORD FadeMs() const { return mFadeMs; }

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~AdjustMimicAction() override;

    Mimic &mMimic;
    SceneDataPtr mBefore;
    SceneDataPtr mAfter;
    DWORD mFadeMs;
    bool mResetGroup;
};

// From the state when the action was made to the given state, and back.
class MimicStateChange : public ActionBase
{
protected:
    MimicStateChange(const ORX::String &name, Mimic &mimic, const MimicSnapshot &after);
    ~MimicStateChange() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    Mimic &mMimic;
    MimicSnapshot mBefore;
    MimicSnapshot mAfter;
};

// "Change mimic": values, controlled set and selection.
class ChangeMimic final : public MimicStateChange
{
public:
    ChangeMimic(Mimic &mimic, const MimicSnapshot &after);

private:
    ~ChangeMimic() override = default;
};

// Values and controlled set under the maker's name ("Black out", "Home Movers", ...); the selection stays.
class ModifyMimicChannels final : public MimicStateChange
{
public:
    ModifyMimicChannels(const ORX::String &name, Mimic &mimic, const MimicSnapshot &after);

private:
    ~ModifyMimicChannels() override = default;
};

// Releases controlled attributes; values stay. Undo restores the whole state as it was when made.
class MimicRelease : public ActionBase
{
protected:
    MimicRelease(const ORX::String &name, Mimic &mimic, bool selectedOnly);
    ~MimicRelease() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    Mimic &mMimic;
    MimicSnapshot mBefore;
    bool mSelectedOnly;
};

// "Revert": everything.
class RevertMimic final : public MimicRelease
{
public:
    explicit RevertMimic(Mimic &mimic);

private:
    ~RevertMimic() override = default;
};

// "Revert Selected": the attributes selected when the action was made.
class RevertSelectedMimic final : public MimicRelease
{
public:
    explicit RevertSelectedMimic(Mimic &mimic);

private:
    ~RevertSelectedMimic() override = default;
};

// Adds (shows) or removes (hides) a child of a composite, at level 255. A call that changes nothing (the
// child there already, or absent) or fails is reported as not done, and its undo leaves the composite
// alone.
class EffectChildAction : public ActionBase
{
protected:
    EffectChildAction(const ORX::String &name, ICompositeLightSource *composite, ILightSource *child,
                      bool show);
    ~EffectChildAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    bool add();
    bool remove();

    COMPtr<ICompositeLightSource> mComposite;
    COMPtr<ILightSource> mChild;
    bool mShow;
    bool mDone = false;
};

// "Show Effect".
class AddChildAction final : public EffectChildAction
{
public:
    AddChildAction(ICompositeLightSource *composite, ILightSource *child);

private:
    ~AddChildAction() override = default;
};

// "Hide Effect".
class RemoveChildAction final : public EffectChildAction
{
public:
    RemoveChildAction(ICompositeLightSource *composite, ILightSource *child);

private:
    ~RemoveChildAction() override = default;
};

// "Change Channel/Attribute profiles": the mimic's profile map becomes the given one; undo brings back the
// map present when the action was made. Observers are told to reset.
class SetProfileAction final : public ActionBase
{
public:
    SetProfileAction(Mimic &mimic, const Mimic::ProfileMap &profiles);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~SetProfileAction() override;

    Mimic &mMimic;
    Mimic::ProfileMap mProfiles;
    Mimic::ProfileMap mPrevious;
};
