#pragma once
// "Edit Action": the parameters of a macro step, a row each, the parameter's label beside a control
// of the parameter's kind over its adjuster (a text field for edits, spinners and slider fields, a
// read-only text, a slider, a check box or a list of the adjuster's choices). The controls show the
// adjusters' values; OK hands every control's value to its adjuster, Cancel none.

#include "host/macros/MessageEditor.h"
#include "platform/owl/TDialog.h"

#include <vector>

class TButton;

class EditActionDialog : public TDialog
{
public:
    // The first row's control has this id, the next one more, and so on.
    static constexpr int kFirstControlId = 3000;
    static constexpr int kSliderSteps = 100;

    EditActionDialog(TWindow *parent, std::vector<MacroStepParamRow> rows, TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    std::vector<MacroStepParamRow> mRows;
    std::vector<TWindow *> mControls;
    TButton *mOk;
    TButton *mCancel;
};

// Runs the dialog over the parent's window; true when it ended with OK (the adjusters then hold the
// controls' values).
bool RunEditActionDialog(HWND parent, const std::vector<MacroStepParamRow> &rows);
