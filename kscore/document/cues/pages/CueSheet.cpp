/*
 * Puts together a cue's property sheet and runs it modally. InstallCuePropertySheet registers a
 * callback that leads to RunCuePropertySheet, which works out the title and the undo target, has
 * AddCuePages fill the sheet and then executes it. The pages have to be in the sheet before
 * Execute.
 */
#include "kscore/document/cues/pages/CueSheet.h"

#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/document/cues/ICuePropertyPages.h"
#include "kscore/document/cues/pages/CueActionsPage.h"
#include "kscore/document/cues/pages/CuePropertiesPage.h"
#include "kscore/document/cues/pages/EffectsPropertiesPage.h"
#include "kscore/document/cues/pages/SceneCuePropertiesPage.h"
#include "kscore/engine/IScene.h"
#include "kscore/lib/util/CueNumber.h"
#include "platform/owl/WindowHandles.h"

void AddCuePages(KSPropertySheet &sheet, ICue *cue, IKestraneDocument *document, TModule *module)
{
    // Passing the sheet to the constructor is what adds the page, so the order of these statements
    // is the order in which the pages are added.
    new CuePropertiesPage(&sheet, cue, document, module);
    new CueActionsPage(&sheet, cue, document, module);
    if (COMPtr<ISceneCue> scene = QueryAs<ISceneCue>(cue))
    {
        new SceneCuePropertiesPage(&sheet, cue, document, module);
        COMPtr<IScene> picture;
        scene->GetScene(picture.put());
        CreateEffectsPropertiesPage(&sheet, picture.get(), document, module);
    }
    if (COMPtr<ICuePropertyPages> own = QueryAs<ICuePropertyPages>(cue))
        own->AddPropertyPages(&sheet, document, module);
}

int RunCuePropertySheet(TWindow *parent, ICue *cue, IKestraneDocument *document, TModule *module)
{
    COMPtr<ICueInformation> information;
    if (cue)
        cue->GetCueInformation(information.put());
    // Without a cue, or when it gives no information, the title is made from kInvalid.
    const ORX::String title =
        CueNumber(information ? information->GetNumber() : CueNumber::kInvalid).GetQText() + " Properties";
    // The show's undo history records the visit.
    const COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(document);
    // A document that answers no IUndoHistory is the target itself.
    IUnknown *target = history ? static_cast<IUnknown *>(history.get()) : document;
    KSPropertySheet sheet(parent, title, target, ORX::String("Modify cue properties"), 0, false,
                          PSH_NOAPPLYNOW, module);
    AddCuePages(sheet, cue, document, module);
    return sheet.Execute();
}

void InstallCuePropertySheet()
{
    SetCuePropertySheetOpener([](HWND parent, ICue *cue, IKestraneDocument *document) {
        // The sheet's result is dropped: the caller gets S_OK after a Cancel too.
        RunCuePropertySheet(parent ? GetWindowPtr(parent) : nullptr, cue, document);
        return S_OK;
    });
}
