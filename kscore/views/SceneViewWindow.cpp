/*
 * Resolves a handed object to a scene and shows it in the inherited preview.
 */
#include "kscore/views/SceneViewWindow.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/ISequence.h"
#include "kscore/model/ISceneCue.h"

SceneViewWindow::SceneViewWindow(TWindow *parent, IDocument *document, TModule *module)
    : PreviewWindow(parent, QueryAs<IKestraneDocument>(document).get(), module)
{
}

HRESULT SceneViewWindow::SetObject(IUnknown *object)
{
    COMPtr<IScene> scene;
    // Asked first because one object may answer as both step and scene, and then the step's light
    // source is the one to show.
    if (COMPtr<ISequenceStep> step = QueryAs<ISequenceStep>(object))
        scene = QueryAs<IScene>(step->GetLightSource());
    else if (COMPtr<IScene> shown = QueryAs<IScene>(object))
        scene = shown;
    else if (COMPtr<ISceneCue> cue = QueryAs<ISceneCue>(object))
        cue->GetScene(scene.put());
    // Reached on each path, so an unmatched or null result clears the previous scene.
    SetScene(scene.get());
    return S_OK;
}
