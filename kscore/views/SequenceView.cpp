#include "kscore/views/SequenceView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/ISequence.h"
#include "zaf/interfaces/IContainer.h"

// clang-format off
DEFINE_RESPONSE_TABLE1(SequenceView, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

SequenceView::SequenceView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document), mShow(QueryAs<IKestraneDocument>(document)),
      mSteps(new SequenceStepsWindow(this, mShow.get())),
      mPreview(new PreviewWindow(this, mShow.get(), module))
{
    mSteps->SetOnStepSelected([this](int row) { ShowStep(row); });
}

SequenceView::~SequenceView() = default;

HRESULT SequenceView::SetObject(IUnknown *object)
{
    COMPtr<ISequence> sequence = QueryAs<ISequence>(object);
    mSteps->SetSequence(sequence.get());
    mPreview->SetScene(nullptr);
    return S_OK;
}

void SequenceView::ShowStep(int row)
{
    // No step selected (the one shown may have left the sequence): the preview shows nothing, so that no
    // level typed there reaches a scene the show no longer holds.
    ISequence *sequence = mSteps->GetSequence();
    COMPtr<IContainer> steps;
    DWORD count = 0;
    COMPtr<ISequenceStep> step;
    if (sequence && row >= 0 && SUCCEEDED(sequence->GetSteps(steps.put())) && steps &&
        SUCCEEDED(steps->GetCount(&count)) && static_cast<DWORD>(row) < count)
        steps->GetItemAs(static_cast<DWORD>(row), ISequenceStep::iid, step.putVoid());
    COMPtr<IScene> scene = step ? QueryAs<IScene>(step->GetLightSource()) : COMPtr<IScene>();
    mPreview->SetScene(scene.get());
}

void SequenceView::EvSize(UINT, const TSize &size)
{
    const int steps = size.cx * kStepsPercent / 100;
    mSteps->MoveWindow(0, 0, steps, size.cy, true);
    mPreview->MoveWindow(steps, 0, size.cx - steps, size.cy, true);
}
