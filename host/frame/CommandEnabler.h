#pragma once
// What a framework command's handler says about the command when the main frame asks: its text,
// whether it is enabled and its check state. It lives on the stack for one question: its references only
// count.

#include "platform/OrxString.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <optional>

// IUnknown and IZAFCommandEnabler.
class CommandEnabler final : public UnownedComObject<IZAFCommandEnabler>
{
public:
    CommandEnabler() = default;
    CommandEnabler(const CommandEnabler &) = delete;
    CommandEnabler &operator=(const CommandEnabler &) = delete;

    HRESULT SetText(const char16_t *text) override;
    HRESULT Enable(SHORT enabled) override;
    HRESULT SetCheck(DWORD state) override;

    const ORX::String &Text() const { return mText; }
    // A command that nobody enabled stays disabled.
    bool Enabled() const { return mEnabled; }
    // The check state the handler gave (0 unchecked, 1 checked, 2 indeterminate), if it gave one.
    const std::optional<DWORD> &Check() const { return mCheck; }

private:
    ORX::String mText;
    bool mEnabled = false;
    std::optional<DWORD> mCheck;
};
