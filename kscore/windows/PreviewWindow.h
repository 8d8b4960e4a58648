#pragma once
// A stored scene seen blind: its channels' intensities in a level pane of percentages, over a preview
// mimic that edits the scene and never the stage. A click on a channel selects it alone, a Shift-click
// adds it; "F" brings the selected channels to full, "0" to zero, "+" and "-" move them by ten percent,
// each edit one undoable step of the show. The pane shows what the scene holds after every change.
// Clients (the scene view, the preview view) hand the window a scene whenever the one to show changes.
// GUI thread.

#include "kscore/engine/IMimicObserver.h"
#include "kscore/windows/DMXPane.h"
#include "kscore/windows/DMXPaneCustomizer.h"
#include "kscore/windows/PreviewMimic.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ViewBase.h"

#include <functional>
#include <vector>

struct IKestraneDocument;
class PreviewWindow;

// The pane of the previewed channels: it takes the level keys.
class ScenePane : public DMXPane
{
public:
    static constexpr LONG kStep = 10;

    ScenePane(PreviewWindow &window, OWLUtil::ScrollBar *scrollBar);

    void EvChar(UINT key, UINT repeatCount, UINT flags);
    void EvLButtonUp(UINT keys, const TPoint &point);

    DECLARE_RESPONSE_TABLE(ScenePane);

private:
    PreviewWindow &mWindow;
};

class PreviewWindow : public TWindow, public ViewBase, public DMXPaneCustomizer
{
public:
    static constexpr TColor kSelectedColour{BYTE(255), BYTE(200), BYTE(200)};

    PreviewWindow(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
    ~PreviewWindow() override;

    // Shows the scene (null: nothing) and edits it from now on.
    void SetScene(IScene *scene);
    IScene *GetScene() const { return mMimic->GetScene(); }
    PreviewMimic &Mimic() { return *mMimic.get(); }
    ScenePane &Pane() { return *mPane; }
    // The intensities shown, one per channel.
    const std::vector<BYTE> &Levels() const { return mLevels; }

    // DMXPaneCustomizer: selected channels pink; a click selects.
    TColor GetTextColor(int index) override;
    TColor GetBackColor(int index) override;
    void OnCellDoubleClick(int) override {}
    void OnCellClick(int index) override;
    // A click with Shift held adds the channel to the selection.
    void SelectChannel(int index, bool add);

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(PreviewWindow);

private:
    class Observer final : public UnownedComObject<IMimicObserver>
    {
    public:
        explicit Observer(std::function<void()> changed) : mChanged(std::move(changed)) {}
        ~Observer() override = default;
        HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override;
        HRESULT OnMimicReset() override;

    private:
        std::function<void()> mChanged;
    };

    // Takes the scene's intensities into the pane's block, all of it repainted.
    void RefreshLevels();

    COMPtr<IKestraneDocument> mShow;
    COMPtr<PreviewMimic> mMimic;
    std::vector<BYTE> mLevels;
    OWLUtil::ScrollBar *mScrollBar;
    ScenePane *mPane;
    Observer mObserver;
};
