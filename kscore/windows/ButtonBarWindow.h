#pragma once
// The button strip of the mimic window: a chooser of the loaded button page above a "New Button Page"
// button, the row of the page's buttons and two arrows that scroll the row. The chooser sets the engine's
// button-page adjuster, the button asks the show for a new page; the row is repainted when the engine loads
// another page, and one cell when a button of the shown page changed. GUI thread.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"

#include <memory>

struct IKestraneDocument;
class AdjusterComboBox;
class ArrowBar;
class ButtonGrid;
class TButton;

class ButtonBarWindow : public TWindow
{
public:
    static constexpr int kPageChooserId = 1;
    static constexpr int kNewPageId = 2;
    static constexpr int kCellCount = 32;

    ButtonBarWindow(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
    ~ButtonBarWindow() override;

    void SetLeftColumnWidth(int width) { mLeftWidth = width; }
    void SetCellWidth(int width);

    ButtonGrid *GetGrid() const { return mGrid; }
    AdjusterComboBox *GetPageChooser() const { return mPageChooser; }
    TButton *GetNewPageButton() const { return mNewPage; }
    ArrowBar *GetArrows() const { return mArrows; }

    // The engine's notifications: another page was loaded, or the button of a page changed.
    void OnButtonsChanged();
    void OnButtonChanged(DWORD page, DWORD index);

    DECLARE_RESPONSE_TABLE(ButtonBarWindow);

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
    AdjusterComboBox *mPageChooser;
    ButtonGrid *mGrid;
    TButton *mNewPage;
    ArrowBar *mArrows;
    int mLeftWidth = 100;
    std::unique_ptr<Listener> mListener;
};
