#pragma once
// What the cue words of a command line ("Go", "Hold", "Back", "Q<number> Go") ask of the show's cue list.
// The cue list lives above the engine, in the show document: its cue manager answers this face and the
// show hands it to the engine (EngineCommands::SetCueCommands). An index is a 0-based position in the cue
// list. Slots in the order below after IUnknown's.

#include "platform/Guid.h"
#include "platform/Unknown.h"

struct ICueCommands : IUnknown
{
    static constexpr IID iid = MakeGuid("{091E37FC-94DE-4763-A9A8-DF5C3B0301F9}");
    // The first index whose cue number (in hundredths) is at or above the number; the count when none is.
    virtual LONG FindInsertIndex(LONG number) = 0;
    // Loads the cue at the index and starts it (cut: at once, without its fade); E_FAIL outside the list.
    virtual HRESULT GoToCue(LONG index, bool cut) = 0;
    virtual HRESULT Go() = 0;
    virtual HRESULT Hold() = 0;
    virtual HRESULT Back() = 0;
};
