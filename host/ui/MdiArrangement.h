#pragma once
// The window operations of the Window menu: arranging the MDI client's child windows and closing
// every view site. The view sites are found through their class object (class 0x80000010), the
// child windows through the MDI client's window handle.

#include "platform/Types.h"

// The number of live view sites; 0 while no view-site class object is registered.
DWORD ViewSiteCount();
// Asks every view site's window to close, as the user would: a view that refuses keeps its window.
void CloseAllViewSites();

// Overlaps the client's child windows from its top-left corner.
void CascadeChildren(HWND mdiClient);
// Shares the client's area among its child windows that are not minimised.
void TileChildren(HWND mdiClient);
// Lines the minimised child windows up along the bottom of the client, from the left.
void ArrangeIconicChildren(HWND mdiClient);
