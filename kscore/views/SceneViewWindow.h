#pragma once
// The "Scene View": one stored scene shown blind in a preview window, for the object the explorer hands
// it: a scene, a scene cue (its scene) or a step of a sequence (the scene it plays). Anything else, or a
// cue or step without a scene, empties it. Choosing another object reuses the view. GUI thread.

#include "kscore/windows/PreviewWindow.h"

class SceneViewWindow : public PreviewWindow
{
public:
    SceneViewWindow(TWindow *parent, IDocument *document, TModule *module);

    // A step is taken as a step even when it is a scene as well.
    HRESULT SetObject(IUnknown *object);
};
