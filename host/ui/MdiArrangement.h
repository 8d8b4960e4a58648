#pragma once
// The window operations of the Window menu: arranging the MDI client's child windows and closing
// every view site. The view sites are found through their class object (class 0x80000010), the
// child windows through the MDI client's window handle.

#include "platform/Types.h"

// The number of live view sites; 0 while no view-site class object is registered.
DWORD ViewSiteCount();
// Asks every view site's window to close, as the user would: a view that refuses keeps its window.
void CloseAllViewSites();

// The MDI client's arrangements of its child windows: overlapped from the top-left corner, side by
// side, and the minimised ones in a row along the bottom.
void CascadeChildren(HWND mdiClient);
void TileChildren(HWND mdiClient);
void ArrangeIconicChildren(HWND mdiClient);
