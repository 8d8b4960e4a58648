#pragma once
// The face of the global fixture-library document that shows and the show document class reach it by: the
// library of fixture types every show shares. The document's file face (IFileDocument) saves it; SaveChanges
// saves it when it changed, and the document does so itself when it closes.
//
// SaveChanges takes the library's stream from its types on the GUI thread (time linear in the library, about
// a tenth of a second for 40,000 types) and has a thread of the document write the file, so a large library
// is kept without holding the window; WaitForWrites waits for that, and so does the document's close (the
// program's end). A progress given hears how far the types are taken: the window side shows a progress box
// when that takes longer than a moment.

#include "platform/Guid.h"
#include "platform/Unknown.h"

class FixtureLibrary;
class WorkProgress;

struct IKestraneSettingsDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{DC5DB7D3-9669-4AF4-A68D-2F12B4D814F0}");
    // The document's library, borrowed: it lives as long as the document.
    virtual FixtureLibrary *GetFixtureLibrary() = 0;
    // Has the library written to its file when it differs from what the file holds: S_FALSE when nothing
    // has changed (nothing is written), S_OK when the write is on its way. A write that fails is told to
    // the diagnostics log, and the library counts as changed again, so the next call writes it.
    virtual HRESULT SaveChanges(WorkProgress *progress = nullptr) = 0;
    // Waits until the writes on their way are in the file: S_OK, or the failure of the last one.
    virtual HRESULT WaitForWrites() = 0;
};
