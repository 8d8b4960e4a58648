#pragma once
// Check lists: list boxes whose items each carry a tick box that the user ticks and unticks with a click
// on the box or the space bar. The list box of a dialog resource is usually owner-drawn with strings
// (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS); here Qt draws the boxes.

#include "platform/owl/TListBox.h"

class TCheckList : public TListBox
{
public:
    using TListBox::TListBox;

    // Adds an item with its tick; answers its index.
    int AddItem(const ORX::String &text, bool checked)
    {
        const int index = AddString(text);
        if (index >= 0)
            SetCheck(index, checked);
        return index;
    }
    void SetCheck(int index, bool checked)
    {
        Send(LB_SETITEMCHECK, static_cast<WPARAM>(index), checked ? BST_CHECKED : BST_UNCHECKED);
    }
    // False also for an item that is not there.
    bool GetCheck(int index) const
    {
        return Send(LB_GETITEMCHECK, static_cast<WPARAM>(index)) == static_cast<LRESULT>(BST_CHECKED);
    }
};
