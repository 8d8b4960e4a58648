#pragma once
// The "Sequence View": one sequence's steps beside a blind preview of the selected step's scene, where its
// values are edited without touching the stage. The explorer hands the view its sequence; choosing another
// reuses the view. The steps take the left 40 % of the width, the preview the rest. GUI thread.

#include "kscore/windows/PreviewWindow.h"
#include "kscore/windows/SequenceStepsWindow.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ViewBase.h"

struct IKestraneDocument;

class SequenceView : public TWindow, public ViewBase
{
public:
    static constexpr int kStepsPercent = 40;

    SequenceView(TWindow *parent, IDocument *document, TModule *module);
    ~SequenceView() override;

    // A sequence is shown; anything else empties the view.
    HRESULT SetObject(IUnknown *object);
    // The scene of the step at the row in the preview; no row (-1), or a row past the last step, empties it.
    void ShowStep(int row);

    SequenceStepsWindow &Steps() { return *mSteps; }
    PreviewWindow &Preview() { return *mPreview; }

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(SequenceView);

private:
    COMPtr<IKestraneDocument> mShow;
    SequenceStepsWindow *mSteps;
    PreviewWindow *mPreview;
};
