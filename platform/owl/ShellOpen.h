#pragma once
// Opening an address (a web page, a mail link, a document) with the desktop's default handler for it, as
// the shell's "open" verb does. Tests put a handler of their own in place, so nothing is ever opened there.

#include "platform/OrxString.h"

#include <functional>

// Hands the address to the desktop (or to the handler put in place); false for an empty address or when
// the desktop has no handler for it. GUI thread.
bool ShellOpen(const ORX::String &address);

// Puts a handler in place of the desktop's; an empty one restores the desktop. Answers the one before.
using ShellOpenHandler = std::function<bool(const ORX::String &address)>;
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);
