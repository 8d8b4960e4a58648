#pragma once
// What a cue type adds to its cue's property sheet: pages of its own after the "Cue" and "Actions" pages
// every cue opens with. A cue answers it when its type has such pages; the sheet asks each cue once, as it
// is made. The sheet and the pages are windows above the show document, which names them only by pointer.

#include "platform/Unknown.h"

class KSPropertySheet;
class TModule;
struct IKestraneDocument;

struct ICuePropertyPages : IUnknown
{
    static constexpr IID iid = MakeGuid("{5D1E7C2A-8B43-4F6E-9A17-C2E84B3D6F05}");
    // Adds the type's pages to the sheet, which owns them from then on.
    virtual HRESULT AddPropertyPages(KSPropertySheet *sheet, IKestraneDocument *document,
                                     TModule *module) = 0;
};
