/*
 * Keeps the pages in order and reads their names and texts through the interface, turning a failed
 * call into an empty string so that one bad page does not stop the rest.
 */
#include "host/config/ConfigPages.h"

#include "host/config/ConfigInfo.h"

namespace {
// A page of this name is shown in the dialog but left out of every copy.
const ORX::String kAddressesPage("Addresses");
} // namespace

HRESULT ConfigPages::Add(IZAFConfigInfo *page)
{
    if (!page)
        return E_FAIL;
    mPages.Add(page);
    return S_OK;
}

ORX::String ConfigPages::Name(DWORD index) const
{
    ORX::String name;
    if (FAILED(At(index)->GetName(&name)))
        return {};
    return name;
}

ORX::String ConfigPages::Text(DWORD index, DWORD mode) const
{
    ORX::String text;
    if (FAILED(At(index)->GetText(&text, mode)))
        return {};
    return text;
}

std::string ConfigPages::ClipboardText() const
{
    std::string text;
    for (DWORD i = 0; i < Count(); ++i)
    {
        const ORX::String name = Name(i);
        // The match is exact, so a page that gives no name is still copied, under a heading
        // without a name.
        if (name == kAddressesPage)
            continue;
        text += "--------- " + name.narrow() + kConfigLineEnd;
        text += Text(i, ConfigTextMode::Clipboard).narrow() + kConfigLineEnd;
    }
    return text;
}
