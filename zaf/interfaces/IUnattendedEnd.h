#pragma once
// The program is ending with nobody to answer its questions: a signal from outside ended it (a kill, Ctrl+C
// in its terminal, the desktop session going), so no document was asked whether it may close and none is
// saved. Before the documents go, each that answers this interface keeps what it can of its unsaved
// changes without a question and without touching its own file.

#include "platform/Unknown.h"

// Answered by a client document; asked through the framework document it aggregates.
struct IUnattendedEnd : IUnknown
{
    static constexpr IID iid = MakeGuid("{7C2E5B90-4A1D-4F63-9E08-D35B1A6C2F47}");
    // Keeps the document's unsaved changes where the user finds them again; S_OK whether or not there was
    // anything to keep. No question is asked and no event loop runs.
    virtual HRESULT KeepUnsavedChanges() = 0;
};
