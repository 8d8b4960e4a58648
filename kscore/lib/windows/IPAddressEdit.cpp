/*
 * Checks, reads and writes IPv4 addresses for an edit field. Both checks rest on groupsOf: typing
 * is accepted while the text could still grow into an address, and a finished entry must pass
 * Parse, which wants four filled groups. An address is a 32-bit number with its first group in the
 * top byte.
 */
#include "kscore/lib/windows/IPAddressEdit.h"

#include <string>
#include <vector>

namespace {
constexpr std::size_t kGroups = 4;
constexpr std::size_t kGroupDigits = 3;
constexpr int kByteMaximum = 255;
// "255.255.255.255".
constexpr int kTextLimit = 15;

// The dot-separated groups of a text of digits and dots; nothing when another character, a fifth group,
// a group of more than three digits or a number above 255 appears.
std::optional<std::vector<std::string>> groupsOf(const ORX::String &text)
{
    // Starts with one empty group, so an empty text passes as input and the field can be cleared.
    std::vector<std::string> groups(1);
    for (char16_t c : text.u16())
    {
        if (c == u'.')
        {
            // With four groups begun, another dot would start a fifth.
            if (groups.size() == kGroups)
                return std::nullopt;
            groups.emplace_back();
        }
        else if (c >= u'0' && c <= u'9')
        {
            std::string &group = groups.back();
            group += static_cast<char>(c);
            // The length is tested first, so std::stoi sees at most three digits. Leading zeros
            // count as decimal: 010 is 10.
            if (group.size() > kGroupDigits || std::stoi(group) > kByteMaximum)
                return std::nullopt;
        }
        else
            return std::nullopt;
    }
    return groups;
}
} // namespace

void IPAddressValidator::Error(TWindow *owner)
{
    const ORX::String text(
        "Enter an IPv4 address: four numbers from 0 to 255 joined by dots, such as 10.0.0.5.");
    if (owner)
        owner->MessageBox(text, ORX::String("Kestrane"), MB_OK | MB_ICONEXCLAMATION);
}

bool IPAddressValidator::IsValidInput(ORX::String &input, bool)
{
    // Unfinished text passes here: "10.0." gives the groups 10, 0 and an empty one, which Parse
    // refuses.
    return groupsOf(input).has_value();
}

bool IPAddressValidator::IsValid(const ORX::String &input)
{
    return Parse(input).has_value();
}

std::optional<std::uint32_t> IPAddressValidator::Parse(const ORX::String &text)
{
    const std::optional<std::vector<std::string>> groups = groupsOf(text);
    if (!groups || groups->size() != kGroups)
        return std::nullopt;
    std::uint32_t address = 0;
    for (const std::string &group : *groups)
    {
        // Catches texts such as "10..0.5", and keeps std::stoi from throwing on an empty string.
        if (group.empty())
            return std::nullopt;
        address = address << 8 | static_cast<std::uint32_t>(std::stoi(group));
    }
    return address;
}

ORX::String IPAddressValidator::Format(std::uint32_t address)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += std::to_string(address >> shift & 0xFF) + (shift ? "." : "");
    return ORX::String(text);
}

IPAddressEdit::IPAddressEdit(TWindow *parent, int resourceId) : TEdit(parent, resourceId)
{
    SetValidator(new IPAddressValidator);
}

void IPAddressEdit::SetupWindow()
{
    TEdit::SetupWindow();
    LimitText(kTextLimit);
}

void IPAddressEdit::SetAddress(std::uint32_t address)
{
    SetText(IPAddressValidator::Format(address));
}

std::optional<std::uint32_t> IPAddressEdit::GetAddress() const
{
    return IPAddressValidator::Parse(GetText());
}
