/*
 * Asks the document for its adjuster factory and its undo history, then runs a modal sheet whose
 * single page edits all the given cues together.
 */
#include "kscore/document/cues/pages/SceneCuesSheet.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/AdjusterPropertyPage.h"
#include "zaf/interfaces/IAction.h"

namespace {
// No Apply button, no help button.
constexpr DWORD kSceneCuesSheetFlags = 0x2000080;
} // namespace

int ShowSceneCuesProperties(IKestraneDocument *document, TWindow *frame,
                            const InterfaceArray<IProperties> &cues, TModule *module)
{
    // Both references are held here until Execute returns, since the page is handed only bare
    // pointers to them.
    const COMPtr<IAdjusterFactory> factory = QueryAs<IAdjusterFactory>(document);
    const COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(document);
    TPropertySheet sheet(frame, ORX::String("Scene Cue Properties"), 0, false, kSceneCuesSheetFlags, module);
    AdjusterPropertyPage::Make(&sheet, ORX::String("Scene"), module, ORX::String("Modify scenes"),
                               history.get(), factory.get(), cues);
    return sheet.Execute();
}
