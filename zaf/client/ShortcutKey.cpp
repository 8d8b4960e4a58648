/*
 * Turns a key binding into display text and moves it to and from a binary stream as two words. The
 * modifier word decides how the key word is read, so both must be kept together.
 */
#include "zaf/client/ShortcutKey.h"

#include <string>

namespace {
const char *virtualKeyName(DWORD key)
{
    switch (key)
    {
    case 35:
        return "End";
    case 36:
        return "Home";
    case 37:
        return "Left";
    case 38:
        return "Up";
    case 39:
        return "Right";
    case 40:
        return "Down";
    case 46:
        return "Delete";
    default:
        return "";
    }
}
} // namespace

// Going through signed char extends the sign: 'A' gives 65, byte 0xE9 gives 0xFFFFFFE9, which
// GetText cuts back to 0xE9.
ShortcutKey::ShortcutKey(char character)
    : mModifiers(Ctrl), mKey(static_cast<DWORD>(static_cast<LONG>(static_cast<signed char>(character))))
{
}

ORX::String ShortcutKey::GetText() const
{
    ORX::String text;
    if (mModifiers & Ctrl)
        text += "Ctrl+";
    if (mModifiers & Shift)
        text += "Shift+";
    if (mModifiers & Alt)
        text += "Alt+";
    // FunctionKey is tested first and wins if both kind bits are set. Without either, key 3 gives
    // 'A' + 3 - 1 = 'C', and key 0 adds nothing.
    if (mModifiers & FunctionKey)
        text += "F" + ORX::String(std::to_string(mKey));
    else if (mModifiers & VirtualKey)
        text += virtualKeyName(mKey);
    else if (mKey >= 1 && mKey <= 26)
        text += static_cast<char16_t>(u'A' + mKey - 1);
    else if (mKey != 0)
        text += ORX::String::FromAnsi(std::string(1, static_cast<char>(mKey & 0xFF)));
    return text;
}

HRESULT ShortcutKey::Write(IBinOutStream *stream) const
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(mModifiers);
    if (SUCCEEDED(hr))
        hr = stream->WriteUInt32(mKey);
    return FAILED(hr) ? hr : stream->GetStatus();
}

HRESULT ShortcutKey::Read(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD modifiers = 0;
    DWORD key = 0;
    HRESULT hr = stream->ReadUInt32(&modifiers);
    if (SUCCEEDED(hr))
        hr = stream->ReadUInt32(&key);
    if (FAILED(hr))
        return hr;
    mModifiers = modifiers;
    mKey = key;
    return S_OK;
}
