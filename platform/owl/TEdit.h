#pragma once
// Edit controls ("edit"): one line, or several with ES_MULTILINE. They report EN_CHANGE, EN_SETFOCUS and
// EN_KILLFOCUS. An edit may be bound to a string for transfer. A one-line edit may own a validator: typing
// that the validator refuses never reaches the text, and the edit's dialog does not close while the
// finished text is invalid (the validator tells the user why and the edit takes the focus).

#include "platform/owl/TStatic.h"
#include "platform/owl/TValidator.h"

#include <memory>

class TEdit : public TStatic
{
public:
    // A text limit of 0 is none.
    TEdit(TWindow *parent, int id, const ORX::String &text, int x, int y, int w, int h, int textLimit = 0,
          bool multiline = false)
        : TStatic(parent, "edit", id, text, x, y, w, h,
                  WS_TABSTOP | WS_BORDER | (multiline ? ES_MULTILINE | WS_VSCROLL : ES_AUTOHSCROLL))
    {
        mLimit = textLimit;
    }
    TEdit(TWindow *parent, int resourceId) : TStatic(parent, resourceId) {}
    ~TEdit() override;

    bool Create() override
    {
        if (!TStatic::Create())
            return false;
        if (mLimit > 0)
            LimitText(mLimit);
        return true;
    }

    // Characters from start up to, not including, end; end -1 is the end of the text.
    void SetSelection(int start, int end) { Send(EM_SETSEL, static_cast<WPARAM>(start), end); }
    void GetSelection(int &start, int &end) const
    {
        DWORD from = 0, to = 0;
        Send(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
        start = static_cast<int>(from);
        end = static_cast<int>(to);
    }
    void LimitText(int characters) { Send(EM_LIMITTEXT, static_cast<WPARAM>(characters)); }
    void SetReadOnly(bool readOnly) { Send(EM_SETREADONLY, readOnly ? 1 : 0); }
    // Tab stops of a multi-line edit, in dialog units.
    void SetTabStops(int count, const int *stops)
    {
        Send(EM_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops));
    }

    // Whether the edit holds several lines (made with ES_MULTILINE, in code or in its dialog's resource):
    // Return there is a line break, not a command.
    bool IsMultiLine() const;

    // The edit owns the validator from now on; null removes the one it had.
    void SetValidator(TValidator *validator);
    TValidator *GetValidator() const { return mValidator.get(); }
    // Whether the text passes the validator (always without one); with reportError a refusal is shown.
    bool IsValid(bool reportError = false);
    // A created, enabled edit whose text its validator refuses keeps its window from closing.
    bool CanClose() override;

protected:
    void SetupWindow() override;

private:
    int mLimit = 0;
    std::unique_ptr<TValidator> mValidator;
};
