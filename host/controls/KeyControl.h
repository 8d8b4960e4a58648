#pragma once
// The edit in which the operator presses a macro's shortcut key: Ctrl or Shift with a letter or a
// function key. It records the key in the dialog's ShortcutKey and shows its text. Backspace empties
// the record; a new key after a recorded one starts a new shortcut. Tab, Return and Escape are the dialog's
// (the next control, the default button, Cancel) and leave the record as it is.

#include "platform/owl/InputForwarding.h"
#include "platform/owl/TEdit.h"
#include "zaf/client/ShortcutKey.h"

#include <memory>

class KeyControl : public TEdit
{
public:
    // The dialog's edit control with the id; the record is the dialog's.
    KeyControl(TWindow *parent, int id, ShortcutKey *key);

    DECLARE_RESPONSE_TABLE(KeyControl);

protected:
    void SetupWindow() override;
    void EvKeyDown(UINT key, UINT repeat, UINT flags);
    void EvKeyUp(UINT key, UINT repeat, UINT flags);

private:
    void ShowKey();

    ShortcutKey *mKey;
    std::unique_ptr<InputForwarding> mInput;
};
