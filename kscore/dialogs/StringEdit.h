#pragma once
// The one-line text field of the show's dialogs: an edit on a dialog item that takes at most a given
// number of characters (255 in the prompts and the record dialogs).

#include "platform/owl/TEdit.h"

class StringEdit : public TEdit
{
public:
    static constexpr int kDefaultLimit = 255;

    StringEdit(TWindow *parent, int resourceId, int textLimit = kDefaultLimit);

protected:
    void SetupWindow() override;

private:
    int mTextLimit;
};
