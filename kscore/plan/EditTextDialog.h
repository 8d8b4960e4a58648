#pragma once
// The plan's Edit Text dialog: the text of a text box in a box of several lines, taken on OK. The item
// keeps its lines apart with a carriage return and a line feed; the box shows them as lines.

#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"

namespace EditTextDialogId {
inline constexpr int Text = 103;
} // namespace EditTextDialogId

class EditTextDialog : public TDialog
{
public:
    // The longest text taken, in characters (a line end counts two).
    static constexpr std::size_t kMaxText = 1023;

    // Edits the string in place (not a copy) on OK.
    EditTextDialog(TWindow *parent, ORX::String &text, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ORX::String &mText;
    TEdit *mEdit;
};

// Builds the dialog, runs it and answers IDOK or IDCANCEL; the text changes on IDOK only.
int RunEditTextDialog(TWindow *parent, ORX::String &text, TModule *module = nullptr);
