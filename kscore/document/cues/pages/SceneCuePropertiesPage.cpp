/*
 * Edits a scene cue's fade and wait times, its fade type and its move-while-dark setting. The time
 * edits work on the cue's own adjusters, whereas the fade type and the check box reach the cue in
 * Apply. The page takes a SceneCueState when it is made and another in MakeChangeAction; the
 * action returned there holds both and writes one or the other back whole. Apply therefore has to
 * run before MakeChangeAction for the two controls to be part of the step.
 */
#include "kscore/document/cues/pages/SceneCuePropertiesPage.h"

#include "kscore/lib/adjust/TimeAdjuster.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"

#include <iterator>

namespace {
namespace Id = ScenePageId;
constexpr DWORD kTimeStyle = WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// The order of the items is the tab order, and a label's underlined letter moves to the control
// after it, so a label must stay right before its control. The combo box's height of 69 includes
// its dropped-down list.
const DialogItem kScenePageItems[] = {
    {"static", 1065, "&Fade Type:", 48, 17, 47, 8, SS_RIGHT},
    {"combobox", Id::FadeType, "", 99, 15, 87, 69, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST},
    {"static", -1, "Fade", 103, 35, 42, 8, SS_LEFT},
    {"static", -1, "Wait", 155, 35, 50, 8, SS_LEFT},
    {"static", 1062, "&Intensity Up:", 27, 49, 68, 8, SS_RIGHT},
    {"edit", Id::UpFade, "", 99, 46, 49, 13, kTimeStyle},
    {"edit", Id::UpWait, "", 151, 46, 50, 13, kTimeStyle},
    {"static", 1059, "&Intensity Down:", 27, 65, 68, 8, SS_RIGHT},
    {"edit", Id::DownFade, "", 99, 63, 49, 13, kTimeStyle},
    {"edit", Id::DownWait, "", 151, 63, 50, 13, kTimeStyle},
    {"static", -1, "Beam:", 27, 80, 68, 8, SS_RIGHT},
    {"edit", Id::BeamFade, "", 99, 78, 49, 13, kTimeStyle},
    {"edit", Id::BeamWait, "", 151, 78, 50, 13, kTimeStyle},
    {"static", -1, "Focus:", 27, 95, 68, 8, SS_RIGHT},
    {"edit", Id::FocusFade, "", 99, 93, 49, 13, kTimeStyle},
    {"edit", Id::FocusWait, "", 151, 93, 50, 13, kTimeStyle},
    {"static", -1, "Colour:", 27, 110, 68, 8, SS_RIGHT},
    {"edit", Id::ColourFade, "", 99, 108, 49, 13, kTimeStyle},
    {"edit", Id::ColourWait, "", 151, 108, 50, 13, kTimeStyle},
    // The check box's text stands on its left: a label of its own before a box without text.
    {"static", -1, "Disable Move While Dark:", 8, 128, 88, 8, SS_LEFT},
    {"button", Id::DisableMoveWhileDark, "", 98, 127, 10, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", Id::Snap, "Snap", 233, 45, 50, 14, WS_TABSTOP},
    {"button", Id::OneSecond, "1s", 233, 61, 50, 14, WS_TABSTOP},
    {"button", Id::TwoSeconds, "2s", 233, 77, 50, 14, WS_TABSTOP},
    {"button", Id::FiveSeconds, "5s", 233, 93, 50, 14, WS_TABSTOP},
};
const DialogResource kScenePage{"SceneCuePage", 0, 0, 318, 197, WS_CHILD | WS_CAPTION, 8, kScenePageItems};

// Each edit of the page with the cue's time it shows, fades first.
struct TimeEdit
{
    int id;
    unsigned time;
};
// The second number is the index handed to GetTimeAdjuster, which doesn't follow the order on the
// page. The first kFadeCount entries must stay the fades, because SetFades goes by position: a
// wait moved among them would be overwritten by it.
constexpr TimeEdit kTimeEdits[] = {
    {Id::UpFade, 0}, {Id::DownFade, 1}, {Id::BeamFade, 6}, {Id::FocusFade, 8}, {Id::ColourFade, 4},
    {Id::UpWait, 2}, {Id::DownWait, 3}, {Id::BeamWait, 7}, {Id::FocusWait, 9}, {Id::ColourWait, 5},
};
constexpr std::size_t kFadeCount = 5;
} // namespace

SceneCueState SceneCueState::Of(ISceneCue *cue)
{
    // Without a cue the state keeps its defaults.
    SceneCueState state;
    if (!cue)
        return state;
    cue->GetAllTimes(&state.times);
    cue->IsManualFade(&state.manualFade);
    cue->GetDisableMoveWhileDark(&state.disableMoveWhileDark);
    return state;
}

void SceneCueState::ApplyTo(ISceneCue *cue) const
{
    if (!cue)
        return;
    cue->SetManualFade(manualFade);
    cue->SetAllTimes(times);
    cue->SetDisableMoveWhileDark(disableMoveWhileDark);
}

SceneCuePropertiesAction::SceneCuePropertiesAction(ISceneCue *cue, const SceneCueState &before,
                                                   const SceneCueState &after)
    : ActionBase(ORX::String("Modify scene cue properties")), mCue(cue), mBefore(before), mAfter(after)
{
}

bool SceneCuePropertiesAction::DoIt()
{
    // The whole state is written, not the differences, so doing the action on a cue that already
    // holds these values sets the same values again.
    mAfter.ApplyTo(mCue.get());
    return true;
}

void SceneCuePropertiesAction::UndoIt()
{
    // This also takes back times changed through the adjusters while the page was open, since
    // mBefore was read when the page was made.
    mBefore.ApplyTo(mCue.get());
}

// clang-format off
DEFINE_RESPONSE_TABLE1(SceneCuePropertiesPage, KSPropertyPageBase)
    EV_BN_CLICKED(ScenePageId::Snap, CmSnap),
    EV_BN_CLICKED(ScenePageId::OneSecond, CmOneSecond),
    EV_BN_CLICKED(ScenePageId::TwoSeconds, CmTwoSeconds),
    EV_BN_CLICKED(ScenePageId::FiveSeconds, CmFiveSeconds),
END_RESPONSE_TABLE;
// clang-format on

SceneCuePropertiesPage::SceneCuePropertiesPage(KSPropertySheet *sheet, IUnknown *cue, IKestraneDocument *,
                                               TModule *module)
    : KSPropertyPageBase(sheet, kScenePage, u"Scene", module), mCue(QueryAs<ISceneCue>(cue)),
      mFadeType(new TComboBox(this, Id::FadeType)), mBefore(SceneCueState::Of(mCue.get()))
{
    // The edits are made in the order of kTimeEdits. Without a scene cue, or where it has no
    // adjuster for a time, the edit is still made but has nothing to work on.
    for (const TimeEdit &edit : kTimeEdits)
    {
        mTimes.push_back(new ADJEdit(this, edit.id));
        if (TimeAdjuster *adjuster = mCue ? mCue->GetTimeAdjuster(edit.time) : nullptr)
            mTimes.back()->SetAdjuster(adjuster);
    }
    mDisableMoveWhileDark = new TCheckBox(this, Id::DisableMoveWhileDark);
}

// The edits let their adjusters go before the cue does.
SceneCuePropertiesPage::~SceneCuePropertiesPage()
{
    for (ADJEdit *edit : mTimes)
        edit->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void SceneCuePropertiesPage::SetupWindow()
{
    KSPropertyPageBase::SetupWindow();
    // The entries are selected and read back by index, so their order must match kManualFade and
    // kAutoFade. The list has no CBS_SORT style, which would reorder them.
    mFadeType->AddString("Manual Fade");
    mFadeType->AddString("Auto Fade");
    mFadeType->SetSelIndex(mBefore.manualFade ? kManualFade : kAutoFade);
    mDisableMoveWhileDark->SetCheck(mBefore.disableMoveWhileDark ? BST_CHECKED : BST_UNCHECKED);
}

void SceneCuePropertiesPage::SetFades(double seconds)
{
    if (!mCue)
        return;
    // SetFades(2.0) sets times 0, 1, 6, 8 and 4 to two seconds and leaves the waits 2, 3, 7, 9 and
    // 5 alone.
    for (std::size_t n = 0; n < kFadeCount; ++n)
        if (TimeAdjuster *adjuster = mCue->GetTimeAdjuster(kTimeEdits[n].time))
            adjuster->SetDouble(seconds, true);
}

int SceneCuePropertiesPage::Apply()
{
    // A page whose window was never made has nothing of its own to read.
    if (mCue && IsCreated())
    {
        // An index of -1 means nothing is selected; the cue then keeps its fade type.
        if (const int type = mFadeType->GetSelIndex(); type != -1)
            mCue->SetManualFade(type != kAutoFade);
        mCue->SetDisableMoveWhileDark(mDisableMoveWhileDark->GetCheck() == BST_CHECKED);
    }
    return KSPropertyPageBase::Apply();
}

IAction *SceneCuePropertiesPage::MakeChangeAction()
{
    // The second state is read from the cue and not from the controls. An action is returned even
    // if nothing changed; there is none when the page's cue is not a scene cue.
    return mCue ? new SceneCuePropertiesAction(mCue.get(), mBefore, SceneCueState::Of(mCue.get())) : nullptr;
}
