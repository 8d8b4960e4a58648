#pragma once
// What the show's undoable submaster recordings need of the engine's submaster pages: the pages, the one
// the live submasters play, and the reload of one live submaster from it. The engine's pages answer it;
// tests fake it.

#include "platform/Types.h"
#include "zaf/interfaces/IContainer.h"

class ISubmasterPageEdits
{
public:
    // The submaster pages (items answer ISubMasterPage).
    virtual IContainer *GetSubmasterPageContainer() = 0;
    // The position of the page the live submasters play; -1 when none.
    virtual LONG GetCurrentSubmasterPageIndex() = 0;
    // Gives entry N of the current page (a scene cue, or none) to live submaster N and tells the
    // engine's observers.
    virtual void ReloadSubmaster(DWORD entry) = 0;

protected:
    ~ISubmasterPageEdits() = default;
};
