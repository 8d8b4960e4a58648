#pragma once
// The submaster strip of the mimic window: a chooser of the loaded submaster page above a "New Subpage"
// button, the readout of the submasters' levels and names, and two arrows that scroll the readout. The
// window edits nothing itself: the chooser sets the engine's page adjuster (which loads the page), the
// button asks the show for a new page, the readout sets the faders. It reads the names again whenever the
// engine says a page was loaded or an entry's properties changed, and repaints the levels that changed
// when its owner asks. GUI thread.

#include "kscore/windows/SelectionLogic.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"

#include <array>
#include <memory>

struct IKestraneDocument;
class AdjusterComboBox;
class ArrowBar;
class SubMasterReadout;
class TButton;

class SubMasterWindow : public TWindow
{
public:
    static constexpr int kPageChooserId = 1;
    static constexpr int kNewPageId = 2;
    // The engine's 32 submasters.
    static constexpr int kLevelCount = 32;

    SubMasterWindow(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
    // With the keyboard read by the test instead of the window layer's key-state tracker.
    SubMasterWindow(TWindow *parent, IKestraneDocument *show, TModule *module,
                    SelectionLogic::KeyDown keyDown);
    ~SubMasterWindow() override;

    // Set by the owner after construction: the width of the chooser's column and of a readout cell.
    void SetLeftColumnWidth(int width) { mLeftWidth = width; }
    void SetCellWidth(int width) { mCellWidth = width; }
    // Copies the faders' levels from the engine and repaints the readout's cells whose level changed.
    void PaintChangedLevels();

    SubMasterReadout *GetReadout() const { return mReadout; }
    AdjusterComboBox *GetPageChooser() const { return mPageChooser; }
    TButton *GetNewPageButton() const { return mNewPage; }
    ArrowBar *GetArrows() const { return mArrows; }

    DECLARE_RESPONSE_TABLE(SubMasterWindow);

protected:
    void SetupWindow() override;

private:
    class Listener;

    void EvSize(UINT sizeType, const TSize &size);
    void CmNewPage();
    void CmLeft();
    void CmRight();
    void Layout();

    COMPtr<IKestraneDocument> mShow;
    std::array<BYTE, kLevelCount> mLevels{};
    AdjusterComboBox *mPageChooser;
    SubMasterReadout *mReadout;
    TButton *mNewPage;
    ArrowBar *mArrows;
    int mLeftWidth = 100;
    int mCellWidth = 0;
    std::unique_ptr<Listener> mListener;
};
