/*
 * Builds its choices at run time: the constructor makes one radio button for each class of the
 * category, SetupWindow stacks them, and CmOk turns the checked one into an object. The class list
 * and the button list run in parallel, so an index into one serves for the other. The result goes
 * through a reference to the caller's pointer, which has to outlive the dialog.
 */
#include "kscore/dialogs/NewObjectDialog.h"

#include "kscore/dialogs/ClassObjects.h"
#include "platform/owl/TextMetrics.h"

namespace {
const DialogItem kNewObjectItems[] = {
    {"button", IDOK, "OK", 110, 74, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 164, 74, 50, 14, WS_TABSTOP},
};
const DialogResource kNewObjectDialog{
    "Dialog", 0, 0, 221, 95, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kNewObjectItems};
// The margin around the buttons and the room a row takes beyond the height of an "X".
constexpr int kMargin = 20;
constexpr int kRowSpace = 10;
} // namespace

NewObjectDialog::NewObjectDialog(TWindow *parent, const GUID &category, IUnknown *context,
                                 COMPtr<IUnknown> &result, TModule *module)
    : TDialog(parent, kNewObjectDialog, module), mContext(context), mResult(result)
{
    mResult.reset();
    EnumClassObjects(category, mClasses);
    for (std::size_t i = 0; i < mClasses.size(); ++i)
    {
        ORX::String name;
        mClasses[i]->GetClassName(&name);
        // The position and size given here are placeholders; SetupWindow sets the real ones from
        // the client area.
        mButtons.push_back(new TRadioButton(this, NewObjectDialogId::FirstClass + static_cast<int>(i), name,
                                            0, 0, 100, 32, i == 0));
    }
}

void NewObjectDialog::SetupWindow()
{
    TDialog::SetupWindow();
    const TRect client = GetClientRect();
    // The height of a row follows the width of an "X" of the screen's font.
    const int x = GetFontTextMetrics(nullptr).tmAveCharWidth;
    // With an average character width of 6, rows are 16 high and start at 20, 36 and 52.
    int top = kMargin;
    for (TRadioButton *button : mButtons)
    {
        button->MoveWindow(kMargin, top, client.Width() - 2 * kMargin, x + kRowSpace);
        top += x + kRowSpace;
    }
}

void NewObjectDialog::CmOk()
{
    // The buttons are read before the base OK, which may end the dialog. With none checked, the
    // index stops at the size of the list, fails the test below, and the result stays null.
    std::size_t chosen = 0;
    while (chosen < mButtons.size() && mButtons[chosen]->GetCheck() != BST_CHECKED)
        ++chosen;
    TDialog::CmOk();
    if (IsModalEnded() && GetModalResult() == IDOK && chosen < mClasses.size())
        mResult = CreateObjectOf(mClasses[chosen].get(), mContext);
}

int RunNewObjectDialog(TWindow *parent, const GUID &category, IUnknown *context, COMPtr<IUnknown> &result,
                       TModule *module)
{
    NewObjectDialog dialog(parent, category, context, result, module);
    return dialog.Execute();
}
