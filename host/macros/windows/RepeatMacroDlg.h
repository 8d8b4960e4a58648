#pragma once
// The dialog that asks for the count of a repeat block. OK reads the typed count as its leading digits
// (no digits: 0) without a range check, so 0 is taken.

#include "platform/owl/TDialog.h"

namespace RepeatMacroDlgId {
inline constexpr int Count = 602;
} // namespace RepeatMacroDlgId

// The dialog resource "MacroRepeatDlg".
extern const DialogResource kMacroRepeatDialog;

class RepeatMacroDlg : public TDialog
{
public:
    static constexpr int kCountLimit = 9;

    RepeatMacroDlg(TWindow *parent, const DialogResource &resource, int *count, TModule *module = nullptr);

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    int *mCount;
};
