#pragma once
// Plain text on the system clipboard. GUI thread.

#include "platform/OrxString.h"

// Puts the text on the clipboard in place of what was there; false when there is no clipboard.
bool SetClipboardText(const ORX::String &text);
// The clipboard's text; empty when it holds none or there is no clipboard.
ORX::String GetClipboardText();
