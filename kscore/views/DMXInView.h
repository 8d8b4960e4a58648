#pragma once
// The "DMX In" view: the 512 levels of the last DMX input frame in a level pane, its changed cells
// repainted on every levels tick of the show. Its setup command (from its right-click menu, "DMX In
// Setup...") runs the show's DMX input setup dialog over the view.

#include "kscore/views/LevelsTickObserver.h"
#include "kscore/windows/DMXWnd.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ViewBase.h"

#include <array>

struct IKestraneDocument;

class DMXInView : public TWindow, public ViewBase
{
public:
    static constexpr int kFrameSize = 512;
    static constexpr int CmSetup = 100;

    DMXInView(TWindow *parent, IDocument *document, TModule *module);
    ~DMXInView() override;

    // Takes the engine's latest input frame and repaints the cells that changed.
    void RefreshLevels();
    DMXWnd &Levels() { return *mLevels; }
    const std::array<BYTE, kFrameSize> &Frame() const { return mFrame; }

    void EvSize(UINT sizeType, const TSize &size);
    void EvContextMenu(HWND window, const TPoint &point);
    void CmSetupInput();

    DECLARE_RESPONSE_TABLE(DMXInView);

private:
    COMPtr<IKestraneDocument> mShow;
    // The engine's frame is rewritten by its thread: the pane reads this copy, taken on each tick.
    std::array<BYTE, kFrameSize> mFrame{};
    DMXWnd *mLevels;
    LevelsTickObserver mTick;
};
