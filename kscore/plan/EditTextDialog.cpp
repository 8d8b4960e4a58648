/*
 * Runs a modal dialog over a text of several lines: the string goes into the box without carriage
 * returns, and gets them back, cut to kMaxText, on its way out. The dialog keeps a reference to
 * the caller's string, which has to outlive it.
 */
#include "kscore/plan/EditTextDialog.h"

namespace {
const DialogItem kItems[] = {
    {"edit", EditTextDialogId::Text, "", 7, 7, 314, 162, WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE},
    {"button", IDOK, "OK", 217, 180, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 271, 180, 50, 14, WS_TABSTOP},
};
const DialogResource kDialog{
    "Edit Text", 0, 0, 328, 201, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kItems};

// The box keeps its lines apart with a line feed alone.
ORX::String ToBox(const ORX::String &text)
{
    std::u16string out;
    for (char16_t c : text.u16())
        if (c != u'\r')
            out += c;
    return ORX::String(std::move(out));
}

ORX::String FromBox(const ORX::String &text)
{
    std::u16string out;
    for (char16_t c : text.u16())
    {
        // Each line feed becomes two characters, so "a", line feed, "b" comes out as 4 and counts
        // as 4 against kMaxText.
        if (c == u'\n')
            out += u'\r';
        out += c;
    }
    if (out.size() > EditTextDialog::kMaxText)
        out.resize(EditTextDialog::kMaxText);
    return ORX::String(std::move(out));
}
} // namespace

EditTextDialog::EditTextDialog(TWindow *parent, ORX::String &text, TModule *module)
    : TDialog(parent, kDialog, module), mText(text), mEdit(new TEdit(this, EditTextDialogId::Text))
{
}

void EditTextDialog::SetupWindow()
{
    TDialog::SetupWindow();
    mEdit->SetText(ToBox(mText));
}

void EditTextDialog::CmOk()
{
    // Read before the base class handles OK; an OK that does not end the dialog with IDOK leaves
    // the caller's string as it was.
    const ORX::String typed = FromBox(mEdit->GetText());
    TDialog::CmOk();
    if (IsModalEnded() && GetModalResult() == IDOK)
        mText = typed;
}

int RunEditTextDialog(TWindow *parent, ORX::String &text, TModule *module)
{
    EditTextDialog dialog(parent, text, module);
    return dialog.Execute();
}
