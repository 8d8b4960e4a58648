#pragma once
// A check box of a dialog's resource that has only the checked and the cleared state, set from a bool.

#include "platform/owl/TButton.h"

class TwoStateCheckBox : public TCheckBox
{
public:
    TwoStateCheckBox(TWindow *parent, int resourceId) : TCheckBox(parent, resourceId) {}

    void SetCheck(bool checked) { TCheckBox::SetCheck(checked ? BST_CHECKED : BST_UNCHECKED); }
    using TCheckBox::SetCheck;
    // Checked unless cleared.
    bool IsChecked() const { return GetCheck() != BST_UNCHECKED; }
};
