#pragma once
// A stored scene seen blind: a mimic window (its tiles and attribute panes and its button column, nothing
// else) over a preview mimic that shows the scene's values and edits the scene, never the stage. The tiles
// select as the live mimic's do, the buttons and keys set the selected levels, each edit one undoable step
// of the show; the panes show what the scene holds after every change. Clients (the scene view, the preview
// view, the sequence view) hand the window a scene whenever the one to show changes; without one the panes
// show no levels. GUI thread.

#include "kscore/windows/PreviewMimic.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

struct IKestraneDocument;
class MimicWindow;

class PreviewWindow : public TWindow, public ViewBase
{
public:
    // The mimic window's parts: its panes and the button column.
    static constexpr DWORD kMimicParts = 0x20;

    PreviewWindow(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
    ~PreviewWindow() override;

    // Shows the scene (null: nothing) and edits it from now on.
    void SetScene(IScene *scene);
    IScene *GetScene() const { return mMimic->GetScene(); }
    PreviewMimic &Mimic() { return *mMimic.get(); }
    MimicWindow &Window() { return *mWindow; }

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(PreviewWindow);

private:
    COMPtr<IKestraneDocument> mShow;
    COMPtr<PreviewMimic> mMimic;
    MimicWindow *mWindow;
};
