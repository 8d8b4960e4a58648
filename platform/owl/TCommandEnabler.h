#pragma once
// Command enablers: a window or the application is asked, through its EV_COMMAND_ENABLE entry, whether
// a command is enabled, checked and what its text is. The menu item, tool-bar button or status query
// that asks supplies the enabler; handlers only call Enable, SetCheck and SetText.

#include "platform/OrxString.h"
#include "platform/Types.h"

class TCommandEnabler
{
public:
    enum TCommandState
    {
        Unchecked = 0,
        Checked = 1,
        Indeterminate = 2,
    };

    explicit TCommandEnabler(UINT id, HWND receiver = nullptr) : mId(id), mReceiver(receiver) {}
    virtual ~TCommandEnabler() = default;
    TCommandEnabler(const TCommandEnabler &) = delete;
    TCommandEnabler &operator=(const TCommandEnabler &) = delete;

    UINT GetId() const { return mId; }
    // The window whose item asks, or null.
    HWND GetReceiver() const { return mReceiver; }
    bool IsReceiver(HWND window) const { return window && window == mReceiver; }

    // Enabling is the answer that ends the search: the enabler counts as handled from then on.
    virtual void Enable(bool enable = true);
    virtual void SetText(const ORX::String &text) = 0;
    virtual void SetCheck(int state) = 0;

    bool GetHandled() const { return mHandled; }

protected:
    void SetHandled() { mHandled = true; }

private:
    UINT mId;
    HWND mReceiver;
    bool mHandled = false;
};

// An enabler that keeps what the handler said, for code that asks about a command without showing an
// item (tool bars, accelerators, tests). A command nobody answered for stays disabled.
class TCommandStatus : public TCommandEnabler
{
public:
    explicit TCommandStatus(UINT id, HWND receiver = nullptr) : TCommandEnabler(id, receiver) {}

    void Enable(bool enable = true) override;
    void SetText(const ORX::String &text) override;
    void SetCheck(int state) override { mCheck = state; }

    bool IsEnabled() const { return mEnabled; }
    int GetCheck() const { return mCheck; }
    bool HasText() const { return mHasText; }
    const ORX::String &GetText() const { return mText; }

private:
    bool mEnabled = false;
    int mCheck = Unchecked;
    bool mHasText = false;
    ORX::String mText;
};
