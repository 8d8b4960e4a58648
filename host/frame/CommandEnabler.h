#pragma once
// What a framework command's handler says about the command when the main frame asks: its text and
// whether it is enabled. It lives on the stack for one question: its references only
// count.

#include "platform/OrxString.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

class CommandEnabler final : public IZAFCommandEnabler
{
public:
    CommandEnabler() = default;
    CommandEnabler(const CommandEnabler &) = delete;
    CommandEnabler &operator=(const CommandEnabler &) = delete;

    // IUnknown and IZAFCommandEnabler.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }

    HRESULT SetText(const char16_t *text) override;
    HRESULT Enable(SHORT enabled) override;
    // Menu items never show check marks: the state is not kept.
    HRESULT SetCheck(DWORD state) override;

    const ORX::String &Text() const { return mText; }
    // A command that nobody enabled stays disabled.
    bool Enabled() const { return mEnabled; }

private:
    ULONG mRefs = 0;
    ORX::String mText;
    bool mEnabled = false;
};
