/*
 * Keeps one opener for the whole process and passes each request on to it.
 */
#include "kscore/document/cues/CuePropertySheet.h"

#include <utility>

namespace {
CuePropertySheetOpener &Installed()
{
    // Built on first use, so installing does not depend on the initialisation order of other
    // sources.
    static CuePropertySheetOpener opener;
    return opener;
}
} // namespace

void SetCuePropertySheetOpener(CuePropertySheetOpener opener)
{
    Installed() = std::move(opener);
}

HRESULT OpenCuePropertySheet(HWND parent, ICue *cue, IKestraneDocument *document)
{
    const CuePropertySheetOpener &opener = Installed();
    // Calling an empty std::function would throw, hence the test.
    return opener ? opener(parent, cue, document) : E_NOTIMPL;
}
