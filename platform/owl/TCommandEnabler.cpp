/*
 * Stores a handler's answers; Enable marks the command handled even when it disables it.
 */
#include "platform/owl/TCommandEnabler.h"

void TCommandEnabler::Enable(bool)
{
    SetHandled();
}

void TCommandStatus::Enable(bool enable)
{
    TCommandEnabler::Enable(enable);
    mEnabled = enable;
}

void TCommandStatus::SetText(const ORX::String &text)
{
    mText = text;
    mHasText = true;
}
