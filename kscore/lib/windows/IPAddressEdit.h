#pragma once
// An edit for an IPv4 address written as four numbers 0 to 255 joined by dots ("10.0.0.5"). Typing that
// cannot become such an address is refused as it is typed; a text that is not a whole address keeps the
// dialog open with the message "Enter an IPv4 address: four numbers from 0 to 255 joined by dots, such
// as 10.0.0.5.", so no half-typed address is ever read back as one.

#include "platform/owl/TEdit.h"
#include "platform/owl/TValidator.h"

#include <cstdint>
#include <optional>

class IPAddressValidator : public TValidator
{
public:
    void Error(TWindow *owner) override;
    // Digits and dots only, at most four groups of at most three digits, each at most 255.
    bool IsValidInput(ORX::String &input, bool suppressFill) override;
    // Exactly four such groups, none empty.
    bool IsValid(const ORX::String &input) override;

    // The address of a valid text, the first number in the highest byte; nothing for any other text.
    static std::optional<std::uint32_t> Parse(const ORX::String &text);
    // The four bytes from the highest, in decimal, joined by dots.
    static ORX::String Format(std::uint32_t address);
};

class IPAddressEdit : public TEdit
{
public:
    // The edit of a dialog item.
    IPAddressEdit(TWindow *parent, int resourceId);

    void SetAddress(std::uint32_t address);
    // The address the text holds; nothing while it is not a whole address.
    std::optional<std::uint32_t> GetAddress() const;

protected:
    void SetupWindow() override;
};
