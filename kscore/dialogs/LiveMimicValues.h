#pragma once
// The show's live values as the editing dialogs show and change them. The mimic hands out copies of its
// values only, so the dialogs' adjusters stand over a copy of the show's output taken when the values are
// made (and again on Refresh). An edit made through one of them never writes the copy itself: it becomes
// one undoable step that the show's mimic runs (the attributes join the selection and move to their new
// values, as the mimic's own adjusts do); when that step is done or undone the copy takes the values it
// gives or takes back, and every adjuster over the copy, and every composite watching it, tells its
// observers. So the dialog's controls follow the show's Undo and Redo, and the stage follows the controls.
// GUI thread only.

#include "kscore/model/KSAttributeAdjuster.h"
#include "kscore/model/SceneData.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"

#include <memory>
#include <utility>
#include <vector>

struct IChannelMap;
struct IChannelMimic;
class LiveAttributeAdjuster;

class LiveMimicValues final : public std::enable_shared_from_this<LiveMimicValues>
{
public:
    // Over the mimic's output now; null without a mimic or a map, or when the mimic hands out no output.
    static std::shared_ptr<LiveMimicValues> Create(IChannelMimic *mimic, IChannelMap *map);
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

    // Reads where the mimic's output is going into the copy again (see IChannelMimic::GetTargetData) and
    // tells the watchers.
    void Refresh();
    // Lets the mimic go (a window that outlives its show's use of it): no edit is made from now on.
    void Detach() { mMimic.reset(); }

    // Adjusters told of every change of the copy (not held; a watcher removes itself before it goes).
    void AddWatcher(Adjuster *adjuster);
    void RemoveWatcher(Adjuster *adjuster);

private:
    class EditAction;

    LiveMimicValues(IChannelMimic *mimic, SceneDataPtr copy);
    void apply(const std::vector<std::pair<DWORD, DWORD>> &levels);
    void notifyWatchers();

    COMPtr<IChannelMimic> mMimic;
    SceneDataPtr mCopy;
    std::vector<Adjuster *> mWatchers;
};

// An attribute adjuster over the live values: its edits are the mimic's undoable steps (see above).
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
