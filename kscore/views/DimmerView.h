#pragma once
// The "Dimmer View": one row per output dimmer of the show with the dimmer profile assigned to it. The
// grid's menu assigns one of the show's profiles to the selected dimmers as one undoable step; the rows a
// change names (on do and undo) are repainted when the engine tells of it. GUI thread only.

#include "latticor/GridDataSource.h"
#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ViewBase.h"

struct IKestraneDocument;
class LightingEngine;

class DimmerDataSource final : public NKGrid::GridDataSource
{
public:
    enum Column : int
    {
        kTypeColumn = 0,
        kProfileColumn = 1,
    };
    explicit DimmerDataSource(LightingEngine *engine) : mEngine(engine) {}

    // Part of its grid: the grid's counting does not end it.
    void AddRef() override {}
    void Release() override {}
    NKGrid::CellData *GetCellData(int column, int row) override;
    int GetNumRows() override;
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}

private:
    LightingEngine *mEngine;
};

class DimmerGrid final : public NKGrid::Latticor
{
public:
    // The assignment menu's first profile item; the profile at index i is kAssignFirst + i.
    static constexpr UINT kAssignFirst = 1000;
    static constexpr UINT kAssignCount = 1000;

    DimmerGrid(TWindow *parent, IKestraneDocument *show);
    ~DimmerGrid() override;

    void OnContextMenu(int column, int row, const TPoint &point) override;
    // The assignment menu as offered now.
    TPopupMenu BuildAssignMenu() const;
    // Gives the profile at the index of the show's profiles to the selected dimmers.
    void AssignProfile(DWORD index);

private:
    COMPtr<IKestraneDocument> mShow;
    DimmerDataSource mSource;
};

class DimmerView final : public TWindow, public ViewBase
{
public:
    DimmerView(TWindow *parent, IDocument *document, TModule *module);
    ~DimmerView() override;

    DimmerGrid &Grid() { return *mGrid; }
    // Repaints the profile cells of the dimmers first to last.
    void OnProfilesChanged(DWORD first, DWORD last);

    void EvSize(UINT sizeType, const TSize &size);
    DECLARE_RESPONSE_TABLE(DimmerView);

protected:
    void SetupWindow() override;

private:
    class Listener;

    COMPtr<IKestraneDocument> mShow;
    TWindow *mFrame;
    DimmerGrid *mGrid;
    COMPtr<Listener> mListener;
};
