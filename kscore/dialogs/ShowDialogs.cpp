#include "kscore/dialogs/ShowDialogs.h"

#include "kscore/dialogs/RecordCopyCueDialog.h"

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
