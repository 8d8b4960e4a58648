#pragma once
// The view classes of the core's documents: those the module entry registers (the explorer's view and the
// show's views) and those of the start-up list (the main design view, the tabbed view, the sequence view).
// The main design view, the show's default view, is the tabbed main view (KestraneMainView) whose first
// tab is the design view; the tabbed view (TabbedView, Window, Tabbed View) opens in a frame of its own on
// its "New tab" page alone. Views whose windows are not built yet show an empty window (PendingViewWindow)
// until theirs come.
//
// Class ids are the core's id category << 16 | index. The show's views belong to the show document class
// (their category is its id); the explorer's view to the explorer document class. Of all of them only the
// main design view (flags 0x7) and the tabbed view (0xA) are listed in the Window menu.

#include "zaf/client/windows/ZAFOwlDocViewClass.h"

#include <span>

inline constexpr GUID kShowDocumentClassId = MakeGuid("{77DCCCCA-B4B5-441F-AAD3-E81717D4AB64}");
inline constexpr GUID kExplorerDocumentClassId = MakeGuid("{CDEFCEDD-6115-4C81-BBEB-A5AC06FA5AE2}");

// The view classes the module entry registers, in its order.
std::span<const ViewClassInfo> EntryViewClasses();
// A new view class of the entry's list (no reference yet); null for an index past the list.
IUnknown *CreateEntryViewClass(std::size_t index);

// The start-up list's view classes, each new with no reference.
IUnknown *CreateMainDesignViewClass();
IUnknown *CreateTabbedViewClass();
IUnknown *CreateSequenceViewClass();

// Registers the entry's view classes with the framework's object factory, in order; a refused one leaves
// the others registered.
void RegisterEntryViewClasses();
