#pragma once
// How a document knows that what it stores has changed, whichever way it was changed: an action on its undo
// history, a window that writes a value straight into a stored object, a macro or a remote line. The client
// document compares what it would write now with what its file last held (read or written); the framework
// document asks it whenever its modified flag is asked and the flag itself is clear.

#include "platform/Storage.h"
#include "platform/Unknown.h"

// Answered by a client document that can compare what it stores with its file.
struct IStoredChanges : IUnknown
{
    static constexpr IID iid = MakeGuid("{5E0C7A3D-91B4-4F2E-A8D6-3B7F20C9E514}");
    // S_OK when what the document would store now differs from what its file last held; S_FALSE when not
    // (and when the document cannot tell: it has no baseline yet, or it cannot be written).
    virtual HRESULT HasStoredChanges() = 0;
    // What the document stores now is what its file holds: after a save, or when told it is unchanged.
    virtual HRESULT TakeStoredBaseline() = 0;
};

// Answered by a top-level framework document: writes the sections of its own that hold what the document
// stores (its macros and its child documents' sections) into the storage, for a comparison. Unlike a save it
// tells no view (nothing commits, nothing records the windows) and writes no window positions and no
// settings registrar, whose entries are the views' layouts as they were last saved.
struct IStoredSections : IUnknown
{
    static constexpr IID iid = MakeGuid("{B3A91F60-2D7C-4E85-9C1A-6F04D8E2B7A9}");
    virtual HRESULT SaveStoredSections(IStorage *storage) = 0;
};
