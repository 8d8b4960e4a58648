#pragma once
// The "Preview" view, the blind counterpart of the design view: the playback panel with the cue list above
// a preview window. Selecting one cue shows its scene in the preview, where it is edited without touching
// the stage; selecting another kind of cue, several cues or none empties the preview. The selection never
// reaches the stage: the view does not make the scene the show's current object, which the show's preview
// mode would put live. The cue list marks the loaded cue as the cue manager moves it. The panel takes 70 %
// of the height, the preview the rest. GUI thread.

#include "kscore/views/SubjectEventObserver.h"
#include "kscore/windows/CueControl.h"
#include "kscore/windows/PreviewWindow.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ViewBase.h"

#include <vector>

struct IKestraneDocument;

class PreviewView : public TWindow, public ViewBase, public CueWindowObserver
{
public:
    // The share of the height the playback panel takes.
    static constexpr int kPanelPercent = 70;

    PreviewView(TWindow *parent, IDocument *document, TModule *module);
    ~PreviewView() override;

    CueControl &Panel() { return *mPanel; }
    PreviewWindow &Preview() { return *mPreview; }

    // The cue list's selection: the scene of the one scene cue selected, else nothing.
    void OnCueSelected(int row) override;

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(PreviewView);

private:
    COMPtr<IKestraneDocument> mShow;
    std::vector<COMPtr<ICueClass>> mCueClasses;
    CueControl *mPanel;
    PreviewWindow *mPreview;
    // The loaded cue's mark follows the cue manager.
    SubjectEventObserver mCurrentCue;
};
