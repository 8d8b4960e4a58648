#pragma once
// The pages of the configuration dialog in the order they were added, and the plain text of all of
// them that the dialog puts on the clipboard.

#include "zaf/client/InterfaceArray.h"
#include "zaf/interfaces/IZAFConfigInfo.h"

#include <string>

class ConfigPages
{
public:
    // Appends the page with a reference; E_FAIL (and nothing added) for a null page.
    HRESULT Add(IZAFConfigInfo *page);

    DWORD Count() const { return mPages.GetSize(); }
    IZAFConfigInfo *At(DWORD index) const { return mPages[index]; }
    // The page's name, empty when it gives none.
    ORX::String Name(DWORD index) const;
    // The page's text for the mode, empty when it gives none.
    ORX::String Text(DWORD index, DWORD mode) const;

    // For every page but one named exactly "Addresses": "--------- " + name + CR LF + its clipboard text
    // + CR LF, in the order of adding; UTF-8.
    std::string ClipboardText() const;

private:
    InterfaceArray<IZAFConfigInfo> mPages{32};
};
