#pragma once
// The window operations of the Window menu: arranging the MDI client's child windows and closing
// every view site. The view sites are found through their class object (class 0x80000010), the
// child windows through the MDI client's window handle.

#include "platform/Types.h"

struct IDocManager;

// The number of live view sites; 0 while no view-site class object is registered.
DWORD ViewSiteCount();
// Asks every view site's window to close, as the user would: a view that refuses keeps its window.
void CloseAllViewSites();
// Window, Close All: the documents whose views the view sites show are closed as the document manager's
// close-all closes its documents, in its order: each is asked whether it may close, and the first that says
// no ends the walk with itself and every later one open, their views untouched; a document closes with all
// its views. Once every such document has closed, the windows of views of no document are asked to close.
// Documents that show no view (the fixture library the shows share) stay open. False when one refused.
bool CloseAllShownDocuments(IDocManager *manager);

// The MDI client's arrangements of its child windows: overlapped from the top-left corner, side by
// side, and the minimised ones in a row along the bottom.
void CascadeChildren(HWND mdiClient);
void TileChildren(HWND mdiClient);
void ArrangeIconicChildren(HWND mdiClient);
