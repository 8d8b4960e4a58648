/*
 * Sets the limit only once the edit's window exists; zero or less sets none.
 */
#include "kscore/dialogs/StringEdit.h"

StringEdit::StringEdit(TWindow *parent, int resourceId, int textLimit)
    : TEdit(parent, resourceId), mTextLimit(textLimit)
{
}

void StringEdit::SetupWindow()
{
    TEdit::SetupWindow();
    if (mTextLimit > 0)
        LimitText(mTextLimit);
}
