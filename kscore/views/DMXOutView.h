#pragma once
// The "DMX Out" view: one of the eight output universes in a level pane, chosen by a row of tabs "1" to
// "8"; the changed cells are repainted on every levels tick of the show, the whole pane when another
// universe is chosen.

#include "kscore/views/LevelsTickObserver.h"
#include "kscore/windows/DMXWnd.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TTabControl.h"
#include "zaf/client/ViewBase.h"

#include <array>

struct IKestraneDocument;

class DMXOutView : public TWindow, public ViewBase
{
public:
    static constexpr int kTabsId = 100;
    static constexpr int kUniverses = 8;
    static constexpr int kUniverseSize = 512;

    DMXOutView(TWindow *parent, IDocument *document, TModule *module);
    ~DMXOutView() override;

    // Shows universe u (0 to 7).
    void SelectUniverse(int universe);
    int GetUniverse() const { return mUniverse; }
    // Takes the engine's latest output and repaints the cells of the shown universe that changed.
    void RefreshLevels();
    DMXWnd &Levels() { return *mLevels; }
    TTabControl &Tabs() { return *mTabs; }
    const std::array<BYTE, kUniverses * kUniverseSize> &Output() const { return mOutput; }

    void EvSize(UINT sizeType, const TSize &size);
    void TabChanged(NMHDR &header);

    DECLARE_RESPONSE_TABLE(DMXOutView);

protected:
    void SetupWindow() override;

private:
    int TabHeight() const;

    COMPtr<IKestraneDocument> mShow;
    // The engine's output is rewritten by its thread: the pane reads this copy, taken on each tick.
    std::array<BYTE, kUniverses * kUniverseSize> mOutput{};
    DMXWnd *mLevels;
    TTabControl *mTabs;
    int mUniverse = 0;
    LevelsTickObserver mTick;
};
