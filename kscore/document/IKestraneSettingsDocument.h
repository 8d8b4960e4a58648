#pragma once
// The face of the global fixture-library document that shows and the show document class reach it by: the
// library of fixture types every show shares. The document's file face (IFileDocument) saves it; SaveChanges
// saves it when it changed, and the document does so itself when it closes.

#include "platform/Guid.h"
#include "platform/Unknown.h"

class FixtureLibrary;

struct IKestraneSettingsDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{DC5DB7D3-9669-4AF4-A68D-2F12B4D814F0}");
    // The document's library, borrowed: it lives as long as the document.
    virtual FixtureLibrary *GetFixtureLibrary() = 0;
    // Writes the library to its file when it differs from what the file holds: S_FALSE when nothing has
    // changed (nothing is written), else the save's answer.
    virtual HRESULT SaveChanges() = 0;
};
