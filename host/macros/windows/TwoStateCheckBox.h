#pragma once
// A check box that is only checked or unchecked.

#include "platform/owl/TButton.h"

class TwoStateCheckBox : public TCheckBox
{
public:
    TwoStateCheckBox(TWindow *parent, int resourceId) : TCheckBox(parent, resourceId) {}
};
