#pragma once
// The show's live values as the editing dialogs show and change them. The mimic hands out copies of its
// values only, so the dialogs' adjusters stand over a copy of where the show's values are going (the
// attributes the mimic holds at the values it takes them to, the others as last output). The copy follows
// the mimic: it is read again whenever the mimic's selection or controlled set changes, after every edit
// of the show done, undone or redone (its undo history tells), on every levels tick of the show (five times
// a second: a cue's fade under the attributes the mimic does not hold) and before any edit is made from it.
// So a change made anywhere (another window, the mimic's menus and keys, the command window, Undo and Redo,
// a cue's Go, Rel All) reaches every adjuster over the copy, and a step moves from where the value stands,
// never from a value the show no longer holds. Only the adjusters whose attributes changed tell their
// observers.
//
// An edit made through one of the adjusters never writes the copy itself: it becomes one undoable step
// that the show's mimic runs (the attributes join the selection and move to their new values, as the
// mimic's own adjusts do); when that step is done or undone the copy is read again from the mimic. So the
// dialog's controls follow the show's Undo and Redo, and the stage follows the controls. GUI thread only.

#include "kscore/model/KSAttributeAdjuster.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"

#include <memory>
#include <utility>
#include <vector>

struct IChannelMap;
struct IChannelMimic;
struct IKestraneDocument;
class LiveAttributeAdjuster;

class LiveMimicValues final : public std::enable_shared_from_this<LiveMimicValues>
{
public:
    // Over the show's mimic as it stands now, following it (see above) until Detach; null without a show,
    // a mimic or a map, or when the mimic hands out no values.
    static std::shared_ptr<LiveMimicValues> Create(IKestraneDocument *show);
    ~LiveMimicValues();
    LiveMimicValues(const LiveMimicValues &) = delete;
    LiveMimicValues &operator=(const LiveMimicValues &) = delete;

    IChannelMap *ChannelMap() const;
    bool HasAttribute(DWORD channel, DWORD type) const;
    // The attribute's value in the copy (normalised, 32 bits); 0 for one the channel lacks.
    DWORD Normalised(DWORD channel, DWORD type) const;

    // The adjuster of the channel's attribute over the copy, named after the attribute type, shown inverted
    // when asked; null when the channel lacks the type.
    COMPtr<LiveAttributeAdjuster> CreateAdjuster(DWORD channel, DWORD type, bool inverted = false);

    // One undoable step, named, that moves the attributes ({global attribute index, normalised value}) in
    // the mimic; null when none of them changes. NewEdit hands it out without a reference, as adjusters
    // hand out their actions.
    IAction *NewEdit(const ORX::String &name, const std::vector<std::pair<DWORD, DWORD>> &levels);
    COMPtr<IAction> MakeEdit(const ORX::String &name, const std::vector<std::pair<DWORD, DWORD>> &levels);
    // The same for adjusters over these values each set to a position (0 to 1, rounded to the nearest step
    // of its width and taken the other way round by an inverted one).
    COMPtr<IAction>
    MakePositionEdit(const ORX::String &name,
                     const std::vector<std::pair<LiveAttributeAdjuster *, double>> &positions);

    // Reads where the mimic's values are going into the copy again (see IChannelMimic::GetTargetData) and
    // tells the watchers of the attributes that changed.
    void Refresh();
    // Stops following and lets the mimic go (its window is done with the show; the undo steps made here
    // may outlive it): no edit is made from now on. The owner calls it before it goes.
    void Detach();

    // Adjusters told when one of their attributes (global attribute indices) changes in the copy (not
    // held; a watcher removes itself before it goes). Adding a watcher again gives it the new attributes.
    void AddWatcher(Adjuster *adjuster, std::vector<DWORD> attributeIndices);
    void RemoveWatcher(Adjuster *adjuster);

private:
    class EditAction;
    class Listener;
    struct Watcher
    {
        Adjuster *adjuster;
        // Ascending.
        std::vector<DWORD> indices;
    };

    LiveMimicValues(IKestraneDocument *show, IChannelMimic *mimic, SceneDataPtr copy, SceneDataPtr latest);
    void notifyWatchers(const std::vector<DWORD> &changed);

    COMPtr<IChannelMimic> mMimic;
    SceneDataPtr mCopy;
    // Where the mimic's values stand, read before they are compared with the copy.
    SceneDataPtr mLatest;
    std::vector<Watcher> mWatchers;
    std::unique_ptr<Listener> mListener;
};

// An attribute adjuster over the live values: its edits are the mimic's undoable steps, made from where the
// value stands when the edit is made (see above).
class LiveAttributeAdjuster final : public KSAttributeAdjuster
{
public:
    LiveAttributeAdjuster(std::shared_ptr<LiveMimicValues> values, DWORD attributeIndex,
                          const KSAttributeAdjuster &shape);
    ~LiveAttributeAdjuster() override;

    DWORD AttributeIndex() const { return mIndex; }
    // The normalised value the attribute takes at the position (see MakePositionEdit).
    DWORD NormalisedAt(double position) const;
    // The normalised value the attribute takes when its shown value is moved by the steps, clamped.
    DWORD NormalisedStepped(LONG steps) const;

    IAction *MakeSetTextAction(const ORX::String &text, DWORD unused) override;
    IAction *MakeSetDoubleAction(double value, DWORD unused) override;
    IAction *MakeSetPositionAction(double position, DWORD unused) override;
    IAction *MakeIncrementAction(DWORD unused) override;
    IAction *MakeDecrementAction(DWORD unused) override;

private:
    DWORD normalisedShown(long long shown) const;
    // The mimic's step for what the adjuster's own action would write into the copy (handed out without a
    // reference, as adjusters hand out their actions); null when it writes nothing new.
    IAction *toMimic(IAction *onCopy);

    std::shared_ptr<LiveMimicValues> mValues;
    DWORD mIndex;
};
