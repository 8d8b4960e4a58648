#pragma once
// The rows of the fixture grid: one per light (compartment) of a container of the show, columns 1 to 17
// bound to the light's properties. Most cells are the light's adjusters, edited as one undoable action
// each on the show's undo history; the type column is read-only and the dimmer column takes a typed
// dimmer (ReadTypedDimmer) straight into the light, marking the show changed when the light's dimmer
// changes, a text that names none refused. Sorting hands an order to the container (a sorted index keeps
// it, re-sorts and keeps later insertions in it; a plain container refuses it) and records the column,
// which the grid's insertions check. GUI thread only.

#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IAction.h"

#include <functional>

struct IKestraneDocument;

class FixtureGridDataSource final : public IndexGridDataSource
{
public:
    enum Column : int
    {
        kNameColumn = 1,
        kChannelColumn = 2,
        kGroupColumn = 3,
        kGoboColumn = 4,
        kColourColumn = 5,
        kTypeColumn = 6,
        kPositionColumn = 7,
        kWayline1Column = 8,
        kWayline4Column = 11,
        kDimmerColumn = 12,
        kUnitColumn = 14,
        kPurposeColumn = 15,
        kNotesColumn = 16,
        kScaleColumn = 17,
    };
    // The light's adjuster each adjuster column shows; 0 for the columns that are not adjusters.
    static DWORD AdjusterOfColumn(int column);

    FixtureGridDataSource(IContainer *container, IKestraneDocument *show);

    NKGrid::CellData *GetCellData(int columnId, int row) override;
    // The rows are positions of the grid's container; the show moves the lights at those places of its
    // own list of lights.
    void ReorderRows(std::uint32_t count, const std::uint32_t *rows, std::uint32_t position) override;
    void SortColumn(int column, bool ascending) override;
    int GetSortColumn() const { return mSortColumn; }
    // Told of a text typed into a dimmer cell that names no dimmer; the light keeps its dimmer.
    void SetDimmerRefused(std::function<void(const ORX::String &typed)> refused)
    {
        mDimmerRefused = std::move(refused);
    }

private:
    ~FixtureGridDataSource() override = default;

    COMPtr<IKestraneDocument> mShow;
    COMPtr<IExecutor> mHistory;
    int mSortColumn = -1;
    std::function<void(const ORX::String &)> mDimmerRefused;
};

// The order of two lights in one column of the grid: by the text or the value of an adjuster, the type
// column by the bytes of the display names, the position column by position name then unit number, the
// dimmer column by dimmer index. Columns without a rule leave the result as the caller set it.
class FGCompareObject final : public ComObject<IContainerCompare>
{
public:
    FGCompareObject(int column, bool ascending) : mColumn(column), mAscending(ascending) {}
    HRESULT Compare(IUnknown *first, IUnknown *second, LONG *result) override;

private:
    int mColumn;
    bool mAscending;
};
