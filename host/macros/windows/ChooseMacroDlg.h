#pragma once
// The dialog that asks which of the show's macros the macro view opens: the macros by their menu paths,
// the first one selected. OK or a double click on a macro answers its index; Cancel, or OK with nothing
// selected, answers -1.

#include "platform/OrxString.h"
#include "platform/owl/TDialog.h"

#include <vector>

class TListBox;

namespace ChooseMacroDlgId {
inline constexpr int List = 620;
} // namespace ChooseMacroDlgId

class ChooseMacroDlg : public TDialog
{
public:
    ChooseMacroDlg(TWindow *parent, std::vector<ORX::String> names, int *chosen, TModule *module = nullptr);

    void CmOk() override;

    DECLARE_RESPONSE_TABLE(ChooseMacroDlg);

protected:
    void SetupWindow() override;

private:
    std::vector<ORX::String> mNames;
    int *mChosen;
    TListBox *mList;
};
