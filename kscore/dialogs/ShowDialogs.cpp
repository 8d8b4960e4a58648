/*
 * Lets callers that hold a whole show document run dialogs that take only parts of it. Each
 * function fetches the parts and calls the overload of the same name that takes them, and
 * MakeShowDialogOpeners wraps two of these functions as callbacks. A missing document is allowed
 * throughout.
 */
#include "kscore/dialogs/ShowDialogs.h"

#include "kscore/dialogs/DMXInSetup.h"
#include "kscore/dialogs/LoadSubPageDlg.h"
#include "kscore/dialogs/RecordCopyCueDialog.h"
#include "kscore/engine/IKSLightEngine.h"
#include "kscore/engine/LightingEngine.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/WindowHandles.h"

// The parts are plain pointers without references, so the result must not be used after the
// document is gone. A null document gives the record as it is first made.
RecordDialogShow RecordDialogShowOf(IKestraneDocument *document)
{
    RecordDialogShow show;
    if (!document)
        return show;
    show.cues = document->GetCueManager();
    show.submasterPages = document->GetSubmasterPages();
    show.effects = document->GetEffects();
    show.objects = document->GetObjects();
    // Borrowed like the other parts: the show keeps its registrar as long as itself.
    show.settings = QueryAs<ISettingsRegistrar>(document).get();
    return show;
}

int RunRecordDialog(TWindow *parent, IKestraneDocument *document, LONG submasterCount,
                    RecordSettings &settings, bool cueOnly, TModule *module)
{
    return RunRecordDialog(parent, RecordDialogShowOf(document), submasterCount, settings, cueOnly, module);
}

bool RunRecordCopyCueDialog(TWindow *parent, IKestraneDocument *document, CueNumber &copy,
                            CueNumber &recordAs, TModule *module)
{
    return RunRecordCopyCueDialog(parent, document ? document->GetCueManager() : nullptr, copy, recordAs,
                                  module);
}

// The callbacks copy the module pointer, so the module must outlive them.
ShowDialogOpeners MakeShowDialogOpeners(TModule *module)
{
    ShowDialogOpeners openers;
    openers.record = [module](HWND parent, IKestraneDocument *show, LONG submasterCount,
                              RecordSettings &settings, bool cueOnly) {
        // Only IDOK counts as a yes; any other result gives false.
        return RunRecordDialog(GetWindowPtr(parent), show, submasterCount, settings, cueOnly, module) == IDOK;
    };
    openers.recordCopyCue = [module](HWND parent, IKestraneDocument *show, CueNumber &copy,
                                     CueNumber &recordAs) {
        return RunRecordCopyCueDialog(GetWindowPtr(parent), show, copy, recordAs, module);
    };
    return openers;
}

int RunDMXInSetupDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    LightingEngine *engine = document ? document->GetLightingEngine() : nullptr;
    COMPtr<IKSLightEngine> face;
    // The result is not checked because a failure leaves face empty, which ends below as IDCANCEL,
    // just like a missing engine.
    if (engine)
        engine->QueryInterface(IKSLightEngine::iid, face.putVoid());
    return face ? RunDMXInSetupDialog(parent, face.get(), module) : IDCANCEL;
}

DMXInSetupPage *CreateDMXInSetupPage(TPropertySheet *sheet, IKestraneDocument *document, TModule *module)
{
    LightingEngine *engine = document ? document->GetLightingEngine() : nullptr;
    return engine ? CreateDMXInSetupPage(sheet, engine->Pass(), module) : nullptr;
}

bool RunLoadSubPageDlg(TWindow *parent, IKestraneDocument *document, ORX::String *name, TModule *module)
{
    // Without a document no dialog runs, name is left as it was and the answer is false.
    return document && RunLoadSubPageDlg(parent, document->GetSubmasterPages(), name, module);
}
