#pragma once
// The "Scene" page of a scene cue's property sheet: the fade type, the five fade times and five waits
// (intensity up and down, beam, focus, colour), the disable-move-while-dark flag, and four buttons that set
// all five fade times at once to 0, 1, 2 or 5 seconds, leaving the waits. The time edits change the cue as
// soon as the user leaves them and the buttons at once; the fade type and the flag when the page is
// applied. The page hands its sheet one "Modify scene cue properties" step from the cue as the page found it
// to the cue as it is when applied, so that Cancel restores the cue and OK is one undo step.

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/KSPropertySheet.h"
#include "kscore/model/ISceneCue.h"
#include "zaf/client/ActionBase.h"

class ADJEdit;
class TCheckBox;
class TComboBox;

namespace ScenePageId {
enum : int
{
    FadeType = 101,
    UpFade = 1050,
    DownFade = 1051,
    BeamFade = 1091,
    FocusFade = 1093,
    ColourFade = 1095,
    UpWait = 103,
    DownWait = 106,
    BeamWait = 1092,
    FocusWait = 1094,
    ColourWait = 1096,
    DisableMoveWhileDark = 1174,
    Snap = 102,
    OneSecond = 1118,
    TwoSeconds = 1188,
    FiveSeconds = 1189,
};
} // namespace ScenePageId

// What the page edits of a scene cue: every time, the fade type and the disable-move-while-dark flag.
struct SceneCueState
{
    SceneCueTimes times{};
    bool manualFade = false;
    bool disableMoveWhileDark = false;

    static SceneCueState Of(ISceneCue *cue);
    // The fade type first, then the times, then the flag.
    void ApplyTo(ISceneCue *cue) const;
    bool operator==(const SceneCueState &) const = default;
};

class SceneCuePropertiesAction final : public ActionBase
{
public:
    SceneCuePropertiesAction(ISceneCue *cue, const SceneCueState &before, const SceneCueState &after);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    ~SceneCuePropertiesAction() override = default;

    COMPtr<ISceneCue> mCue;
    SceneCueState mBefore;
    SceneCueState mAfter;
};

class SceneCuePropertiesPage final : public KSPropertyPageBase
{
public:
    // The entries of the fade type list, by index.
    static constexpr int kManualFade = 0;
    static constexpr int kAutoFade = 1;

    // The cue is any face of a scene cue.
    SceneCuePropertiesPage(KSPropertySheet *sheet, IUnknown *cue, IKestraneDocument *document,
                           TModule *module = nullptr);
    ~SceneCuePropertiesPage() override;

    int Apply() override;
    IAction *MakeChangeAction() override;

    void CmSnap() { SetFades(0.0); }
    void CmOneSecond() { SetFades(1.0); }
    void CmTwoSeconds() { SetFades(2.0); }
    void CmFiveSeconds() { SetFades(5.0); }

    DECLARE_RESPONSE_TABLE(SceneCuePropertiesPage);

protected:
    void SetupWindow() override;

private:
    // The up, down, beam, focus and colour fades to the time; the waits stay.
    void SetFades(double seconds);

    COMPtr<ISceneCue> mCue;
    TComboBox *mFadeType;
    // The fade edits, then the wait edits, in the order of the page's ids.
    std::vector<ADJEdit *> mTimes;
    TCheckBox *mDisableMoveWhileDark;
    SceneCueState mBefore;
};
