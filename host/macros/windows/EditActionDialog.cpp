/*
 * Builds one row of controls for each parameter at run time, as the template holds only the two
 * buttons. SetupWindow picks the control class from the row's kind, fills it from the adjuster and
 * stores it in mControls at the row's own index. CmOk walks both vectors in step and casts each
 * control back by the same kind, so the two switches must agree. Nothing reaches an adjuster
 * before OK.
 */
#include "host/macros/windows/EditActionDialog.h"

#include "platform/owl/TButton.h"
#include "platform/owl/TComboBox.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TSlider.h"
#include "platform/owl/TStatic.h"
#include "platform/owl/WindowHandles.h"

#include <cmath>

namespace {
// Dialog units.
constexpr int kMargin = 7;
constexpr int kLabelWidth = 70;
constexpr int kControlWidth = 120;
constexpr int kRowHeight = 14;
constexpr int kRowStep = 18;
constexpr int kButtonWidth = 50;
constexpr int kCheckBoxWidth = 12;

// These button positions are provisional: SetupWindow moves both buttons below the rows.
const DialogItem kEditActionItems[] = {
    {"button", IDOK, "OK", kMargin, kMargin, kButtonWidth, kRowHeight, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", kMargin + kButtonWidth + 5, kMargin, kButtonWidth, kRowHeight, WS_TABSTOP},
};
// The width is final in dialog units, 2 * 7 + 70 + 5 + 120 = 209; the height covers just the
// buttons and is replaced once the number of rows is known.
const DialogResource kEditActionDialog{"Edit Action",
                                       0,
                                       0,
                                       2 * kMargin + kLabelWidth + 5 + kControlWidth,
                                       2 * kMargin + kRowHeight,
                                       WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
                                       8,
                                       kEditActionItems};

ORX::String textOf(IAdjuster *adjuster)
{
    ORX::String text;
    adjuster->GetText(&text);
    return text;
}
} // namespace

EditActionDialog::EditActionDialog(TWindow *parent, std::vector<MacroStepParamRow> rows, TModule *module)
    : TDialog(parent, kEditActionDialog, module), mRows(std::move(rows)), mOk(new TButton(this, IDOK)),
      mCancel(new TButton(this, IDCANCEL))
{
}

void EditActionDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // Turns dialog units into pixels. MapDialogRect scales by the dialog's own font, so this works
    // only once the window exists.
    auto place = [this](int x, int y, int w, int h) { return MapDialogRect(TRect(x, y, x + w, y + h)); };
    int y = kMargin;
    // y ends one step below the last row: two rows leave it at 7 + 2 * 18 = 43.
    for (std::size_t i = 0; i < mRows.size(); ++i, y += kRowStep)
    {
        const MacroStepParamRow &row = mRows[i];
        const int id = kFirstControlId + static_cast<int>(i);
        const TRect label = place(kMargin, y + 2, kLabelWidth, 8);
        (new TStatic(this, -1, row.label, label.left, label.top, label.Width(), label.Height()))->Create();
        const TRect at = place(kMargin + kLabelWidth + 5, y, kControlWidth, kRowHeight);
        TWindow *control = nullptr;
        switch (row.kind)
        {
        case MessageParamControl::Static:
            control = new TStatic(this, id, textOf(row.adjuster), at.left, at.top, at.Width(), at.Height());
            break;
        case MessageParamControl::HorzontalSlider: {
            auto *slider = new TSlider(this, id, at.left, at.top, at.Width(), at.Height());
            // The range and position are messages to the window, so the slider has to be created
            // before they are set.
            slider->Create();
            slider->SetRange(0, kSliderSteps);
            // The adjuster's position is a fraction that is rounded to a whole step: 0.257 shows
            // as 26, and OK then hands back 0.26.
            slider->SetPosition(static_cast<int>(std::lround(row.adjuster->Position() * kSliderSteps)));
            control = slider;
            break;
        }
        case MessageParamControl::CheckBox: {
            // As wide as its box: it has no text of its own, the row's label names it.
            const TRect box = place(kMargin + kLabelWidth + 5, y, kCheckBoxWidth, kRowHeight);
            auto *check = new TCheckBox(this, id, {}, box.left, box.top, box.Width(), box.Height());
            check->Create();
            check->SetCheck(row.adjuster->GetDouble() != 0 ? BST_CHECKED : BST_UNCHECKED);
            control = check;
            break;
        }
        case MessageParamControl::ComboBox: {
            auto *list = new TComboBox(this, id, at.left, at.top, at.Width(), at.Height());
            list->Create();
            ORX::String text;
            DWORD data = 0;
            // Any answer other than S_OK ends the choices. The choice number is also used as the
            // list's row, here for the selection and in CmOk for SelectIndex.
            for (LONG choice = 0; row.adjuster->GetChoice(choice, &data, &text) == S_OK; ++choice)
                list->AddString(text);
            LONG selected = -1;
            // When the adjuster names no selected choice, the list is left without a selection,
            // which CmOk passes over.
            if (row.adjuster->GetSelectedIndex(&selected) == S_OK)
                list->SetSelIndex(selected);
            control = list;
            break;
        }
        // Every other kind is edited as text; CmOk's default case relies on the control being a
        // TEdit.
        default:
            control = new TEdit(this, id, textOf(row.adjuster), at.left, at.top, at.Width(), at.Height());
            break;
        }
        // The slider, check box and list were created above because they are filled through their
        // windows. The text controls got their text in the constructor and are created here.
        if (!control->IsCreated())
            control->Create();
        // One control is added per row, static ones too, so that mControls[i] belongs to mRows[i].
        mControls.push_back(control);
    }
    // The rows are made after the buttons, which would otherwise have the keyboard as the dialog opens: the
    // first row that takes input has it, its text selected so that what the user types replaces it.
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        if (mRows[i].kind == MessageParamControl::Static)
            continue;
        mControls[i]->SetFocus();
        if (auto *edit = dynamic_cast<TEdit *>(mControls[i]))
            edit->SetSelection(0, -1);
        // With static rows only, the loop runs out and the focus is not moved here.
        break;
    }
    // The buttons go below the rows, and the dialog grows to hold them.
    const int buttonsAt = y + 4;
    mOk->MoveWindow(place(kMargin, buttonsAt, kButtonWidth, kRowHeight));
    mCancel->MoveWindow(place(kMargin + kButtonWidth + 5, buttonsAt, kButtonWidth, kRowHeight));
    // The client area wanted, in pixels: with two rows the buttons stand at 43 + 4 = 47, so the
    // height is 47 + 14 + 7 = 68 units.
    const TRect client = place(0, 0, kEditActionDialog.cx, buttonsAt + kRowHeight + kMargin);
    const TRect frame = GetWindowRect();
    const TRect inside = GetClientRect();
    // MoveWindow takes the outer size, so the thickness of borders and caption, frame less client
    // area, is added to the wanted client size.
    MoveWindow(frame.left, frame.top, client.Width() + frame.Width() - inside.Width(),
               client.Height() + frame.Height() - inside.Height(), true);
}

void EditActionDialog::CmOk()
{
    for (std::size_t i = 0; i < mRows.size(); ++i)
    {
        IAdjuster *adjuster = mRows[i].adjuster;
        TWindow *control = mControls[i];
        switch (mRows[i].kind)
        {
        case MessageParamControl::Static:
            break;
        case MessageParamControl::HorzontalSlider:
            // The division is done in double; in integers every position below 100 would become 0.
            // Step 25 gives 0.25.
            adjuster->SetPosition(static_cast<TSlider *>(control)->GetPosition() / double(kSliderSteps),
                                  true);
            break;
        case MessageParamControl::CheckBox:
            adjuster->SetDouble(static_cast<TCheckBox *>(control)->GetCheck() == BST_CHECKED ? 1 : 0);
            break;
        case MessageParamControl::ComboBox:
            // An index of -1 means that nothing is selected, and the adjuster then keeps its
            // choice.
            if (const int index = static_cast<TComboBox *>(control)->GetSelIndex(); index >= 0)
                adjuster->SelectIndex(index);
            break;
        default:
            adjuster->SetText(static_cast<TEdit *>(control)->GetText(), 1);
            break;
        }
    }
    TDialog::CmOk();
}

// The dialog copies the rows but works on the same adjusters, which must outlive the call. They
// are used without a null check, so every row needs one.
bool RunEditActionDialog(HWND parent, const std::vector<MacroStepParamRow> &rows)
{
    EditActionDialog dialog(GetWindowPtr(parent), rows);
    return dialog.Execute() == IDOK;
}
