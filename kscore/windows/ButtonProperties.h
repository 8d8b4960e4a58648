#pragma once
// The property sheet of a show button, "Properties": the "Button" page edits its label and type, the
// "Actions" page its down and up macros, each as a copy in a macro view; opened by the button itself, a
// third page edits the scene cue the button is linked to, when it has one. Everything changed on the sheet
// is one step of the show's undo history, "Modify button properties"; opened from the button bar, doing
// and undoing that step tell the bar through the engine's subject (ButtonChangedMsgId with the page and
// the button) to repaint the button. GUI thread.

#include "kscore/lib/windows/KSPropertySheet.h"
#include "zaf/interfaces/IMacro.h"

struct IAdjusterSite;
struct IAdjusterSiteState;
struct IKSButton;
struct IKestraneDocument;
struct ISubject;
class ADJEdit;
class AdjusterComboBox;
class WindowSite;

class ButtonPropertiesAction final : public CompositeAction
{
public:
    ButtonPropertiesAction(LONG page, DWORD index, IKestraneDocument *show);

protected:
    bool DoIt() override;
    void UndoIt() override;

private:
    void Tell();

    // The engine outlives the show's undo history, which holds the action.
    ISubject *mSubject;
    DWORD mPlace[2];
};

namespace ButtonPageId {
enum : int
{
    Label = 1089,
    Type = 1088,
    DownActions = 101,
    UpActions = 1087,
};
} // namespace ButtonPageId

class ButtonPropertiesPage final : public KSPropertyPageBase
{
public:
    ButtonPropertiesPage(KSPropertySheet *sheet, IKSButton *button, TModule *module = nullptr);
    ~ButtonPropertiesPage() override;

    // The button's label and type from when the page was made to what they are now.
    IAction *MakeChangeAction() override;

private:
    ADJEdit *mLabel;
    AdjusterComboBox *mType;
    COMPtr<IKSButton> mButton;
    COMPtr<IAdjusterSite> mSite;
    COMPtr<IAdjusterSiteState> mOpening;
};

class ButtonActionsPage final : public KSPropertyPageBase
{
public:
    ButtonActionsPage(KSPropertySheet *sheet, IKSButton *button, IKestraneDocument *show,
                      TModule *module = nullptr);
    ~ButtonActionsPage() override;

    // Makes the edited copies the button's macros.
    IAction *MakeChangeAction() override;

    // The copies the page edits.
    IMacro *EditedDown() const { return mEditedDown.get(); }
    IMacro *EditedUp() const { return mEditedUp.get(); }
    // The site over the place of the down (0) or up (1) actions; null before the page is set up.
    WindowSite *Site(int which) const { return mSites[which]; }

protected:
    void SetupWindow() override;

private:
    COMPtr<IKSButton> mButton;
    COMPtr<IKestraneDocument> mShow;
    COMPtr<IMacro> mOldDown;
    COMPtr<IMacro> mOldUp;
    COMPtr<IMacro> mEditedDown;
    COMPtr<IMacro> mEditedUp;
    WindowSite *mSites[2] = {nullptr, nullptr};
};

// The sheet for a button of a button page, as the button bar opens it.
void ShowPageButtonProperties(IKestraneDocument *show, TWindow *parent, LONG page, DWORD index,
                              IKSButton *button);
// The sheet a button opens for itself: the same pages and, for a button linked to a scene cue, that cue's
// "Scene" page; without the bar's notification.
HRESULT ShowButtonPropertiesSheet(TWindow *parent, IKestraneDocument *show, IKSButton *button);
