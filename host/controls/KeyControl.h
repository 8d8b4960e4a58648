#pragma once
// The edit in which the operator presses a macro's shortcut key: Ctrl or Shift with a letter or a
// function key. It records the key in the dialog's ShortcutKey and shows its text. Backspace empties
// the record; a new key after a recorded one starts a new shortcut. Tab, Return and Escape are the dialog's
// (the next control, the default button, Cancel) and leave the record as it is.
//
// The record only ever holds a shortcut that a key can play, or none: while Ctrl or Shift is held without a
// key the box shows the prefixes, but the record keeps the shortcut it held before they were pressed. When
// the keyboard leaves the box, or Tab, Return or Escape comes, with modifiers alone held, the box shows that
// shortcut again, so whoever reads the record (OK, however reached) gets what the box shows.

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
    void EvKillFocus(HWND focus);

private:
    // What the box shows: the modifiers held toward a new shortcut, else the record.
    ShortcutKey Shown() const;
    // The shortcut pressed so far: modifiers alone are only shown, anything else is recorded.
    void Take(const ShortcutKey &pressed);
    // Modifiers held without a key are let go: the box shows the record again.
    void DropHeld();
    void ShowKey();

    ShortcutKey *mKey;
    // The modifiers held without a key (0 when none), shown but not recorded.
    DWORD mHeld = 0;
    std::unique_ptr<InputForwarding> mInput;
};
