#pragma once
// Files dragged onto a window from the desktop or a file manager. A window that accepts them is sent
// WM_DROPFILES for each drop of local files: wParam 0 and lParam pointing to the dropped paths in drop
// order (DroppedFiles), valid while the message is handled. It is always sent, never posted. A drag that
// carries no local file is not taken.

#include "platform/OrxString.h"
#include "platform/Types.h"

#include <vector>

using DroppedFiles = std::vector<ORX::String>;

// Makes the window take dropped files, or stop taking them. A window that scrolls its contents (an MDI
// client) takes them on the whole of its viewport. Nothing for a stale handle.
void DragAcceptFiles(HWND window, bool accept);
