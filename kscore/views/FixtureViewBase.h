#pragma once
// The window the "Fixtures" and "Patch" views share: a tool bar of four patch commands above the grid of
// the show's lights, sorted by channel from the start. The grid's menu adds, inserts, deletes, retypes,
// positions and opens fixtures; every change goes through the show document, which makes it one undoable
// step and refuses it while the show's protection forbids it. The rows in view are painted again after every
// step the show's history runs, undoes or redoes, and after every change of the fixture library (a light
// shows its type's name). GUI thread only.

#include "kscore/lib/windows/ContainerFollower.h"
#include "kscore/windows/FixtureGrid.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TPopupMenu.h"
#include "zaf/client/ViewBase.h"

#include <vector>

class FixedGadgetWindow;
class FixtureViewBase;
struct IFixture;
struct IZAFCommandEnabler;

// The fixture grid of the views: its menu and column widths are the view's.
class MyFixtureGrid final : public FixtureGrid
{
public:
    MyFixtureGrid(FixtureViewBase *view, IKestraneDocument *show);

    NKGrid::CellData *GetCellData(int column, int row) override;
    void OnContextMenu(int column, int row, const TPoint &point) override;
    void OnColWidthsChanged() override;
    void OnRowSelectionChanged() override;

private:
    FixtureViewBase *mView;
};

class FixtureViewBase : public TWindow, public ViewBase
{
public:
    // The tool bar's commands and the grid menu's.
    enum Command : UINT
    {
        kCmShareChannel = 100,
        kCmOwnChannels = 101,
        kCmPatchOneToOne = 102,
        kCmUnpatchDimmers = 103,
        kMenuAdd = 1,
        kMenuInsert = 2,
        kMenuDelete = 3,
        kMenuChangeType = 4,
        kMenuProperties = 5,
        kMenuMultipleProperties = 6,
        kMenuPosition = 1000,
    };
    // Posted to the view once the fixture library changed.
    static constexpr UINT kLibraryChanged = WM_USER + 0x63;

    // The view id names the grid's layout in the show's settings; the category is the one the id was made
    // from, so the layout is found again in a later run, where the id differs.
    FixtureViewBase(TWindow *parent, IDocument *document, DWORD viewId, const GUID &category,
                    TModule *module);
    ~FixtureViewBase() override;

    MyFixtureGrid &Grid() { return *mGrid; }
    FixedGadgetWindow &ToolBar() { return *mToolBar; }
    IKestraneDocument *GetShow() const { return mShow.get(); }
    DWORD GetViewId() const { return mViewId; }
    // Writes the grid's layout text into the show's settings, as before every save of the show.
    void SaveLayout();

    virtual void OnGridContextMenu(int column, int row, const TPoint &point);
    virtual void OnGridColWidthsChanged();
    // The grid's menu as it would be offered for the row now.
    TPopupMenu BuildGridMenu() const;
    void RunGridCommand(UINT command, int row);
    // The fixtures of the selected rows in row order, each once.
    std::vector<COMPtr<IFixture>> SelectedFixtures();
    // Whether the patch commands may run: a row selected and the patch not locked.
    bool CanPatch();
    // Greys the tool bar's buttons as CanPatch says.
    void UpdateToolBar();

    void EvSize(UINT sizeType, const TSize &size);
    void CmShareChannel();
    void CmOwnChannels();
    void CmPatchOneToOne();
    void CmUnpatchDimmers();
    LRESULT EvLibraryChanged(WPARAM, LPARAM);

    DECLARE_RESPONSE_TABLE(FixtureViewBase);
    ZAF_DECLARE_EVENT_TABLE(ViewBase)

protected:
    void SetupWindow() override;

private:
    void changeType();
    LONG onSelectAll();
    void onSelectAllState(IZAFCommandEnabler *enabler);
    LONG onBeforeSave();
    void onHistoryChanged();
    void layout();

    COMPtr<IKestraneDocument> mShow;
    DWORD mViewId;
    GUID mCategory;
    MyFixtureGrid *mGrid;
    FixedGadgetWindow *mToolBar;
    // A type renamed in the library renames the lights of the type.
    ContainerFollower mLibraryFollower;
};
