#pragma once
// The "Fixture Library" view: the fixture types of the show's library, one row per type sorted by name,
// one column per property. Manufacturer, category, weight and the pan and tilt ranges are edited in place;
// the picture and the plan symbol are chosen with a file dialog from the cell's button; a text can be
// filled down the selected rows (never a name that shows nothing: the type editor's rule and words); a type
// is dragged out of its row (onto the Fixtures view's grid). Every change in the grid goes through the type's
// adjusters as one undoable step of the show, and the rows in view are painted again after every step the
// show's history runs, undoes or redoes. A type added, removed or changed in any other window shows at once,
// in its place in the order: the library's container tells its sorted view of it. The row's menu opens the
// fixture-type editor on the row's type, through the show's openers. The types are the user's library: every
// change made here (an edit, its undo or redo, a picture or symbol chosen, the editor's) is written to the
// library's file at once. GUI thread only.

#include "kscore/lib/adjust/grid/AdjusterDataSource.h"
#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ViewBase.h"
#include "zaf/interfaces/IContainerSortKeys.h"

struct IKestraneDocument;

// The library's order: by the text of a name, manufacturer or category key, by the number of a beam or
// field angle key; reversed when not ascending; equal for any other key. The texts are offered to the sorted
// view, which takes each type's once when it is made.
class LightLibCompare final : public ComObject<IContainerCompare, IContainerSortKeys>
{
public:
    LightLibCompare(DWORD key, bool ascending) : mKey(key), mAscending(ascending) {}
    HRESULT Compare(IUnknown *first, IUnknown *second, LONG *result) override;
    // The type's text of a text key, S_FALSE for an item without that adjuster; E_NOTIMPL for the other keys.
    HRESULT GetSortKey(IUnknown *object, IAutoORXString *key) override;
    BOOL IsDescending() override { return !mAscending; }

private:
    DWORD mKey;
    bool mAscending;
};

class LightLibraryGrid final : public NKGrid::Latticor
{
public:
    enum Column : DWORD
    {
        kFixture = 0x8011803D,
        kManufacturer = 0x8011803E,
        kCategory = 0x80118001,
        kBeamMin = 0x80118038,
        kBeamMax = 0x80118037,
        kFieldMin = 0x8011803A,
        kFieldMax = 0x80118039,
        kWeight = 0x80118000,
        kImage = 0x8011803F,
        kSymbol = 0x80118040,
        kPanRange = 0x80118041,
        kTiltRange = 0x80118042,
    };
    // The row menu's commands.
    enum Command : UINT
    {
        kFillDown = 100,
        kProperties = 101,
    };

    LightLibraryGrid(TWindow *parent, TModule *module, IKestraneDocument *show);
    ~LightLibraryGrid() override;

    IContainer *GetSortedTypes() const { return mSorted.get(); }

    NKGrid::CellOptions GetCellOptions(int column, int row) override;
    void OnCellButton(int column, int row) override;
    void OnContextMenu(int column, int row, const TPoint &point) override;
    // The type of the row is dragged out as itself, for a view that adds fixtures of it where it lands.
    void OnBeginCellDrag(int column, int row) override;
    void RunCommand(UINT command, int column, int row);

protected:
    void SetupWindow() override;

private:
    COMPtr<IKestraneDocument> mShow;
    COMPtr<IContainer> mSorted;
    COMPtr<AdjusterDataSource> mSource;
};

class LightLibraryView final : public TWindow, public ViewBase
{
public:
    LightLibraryView(TWindow *parent, IDocument *document, TModule *module);

    LightLibraryGrid &Grid() { return *mGrid; }
    void EvSize(UINT sizeType, const TSize &size);
    DECLARE_RESPONSE_TABLE(LightLibraryView);
    ZAF_DECLARE_EVENT_TABLE(ViewBase)

protected:
    void SetupWindow() override;

private:
    void onHistoryChanged();

    COMPtr<IKestraneDocument> mShow;
    LightLibraryGrid *mGrid;
};
