#pragma once
// "Organize": the items of one of the show's containers of named objects (effects, palette cues, plot
// groups, macros...) listed by name in one column, put into a new order by dragging rows by their labels.
// Nothing reaches the container until OK, which hands it the new order as one undoable "Organize" step of
// the show (also when nothing moved); Cancel leaves it as it was. No item is added, removed or renamed here.

#include "latticor/GridDataSource.h"
#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"
#include "zaf/interfaces/IContainer.h"

#include <cstdint>
#include <vector>

struct IKestraneDocument;

namespace OrganizerId {
inline constexpr int GridPlace = 1134;
inline constexpr int NameColumn = 0;
} // namespace OrganizerId

// The working order: row r shows the container's item Order()[r]. The dialog owns it; the grid's counting
// does not end it.
class OrganizerData final : public NKGrid::GridDataSource
{
public:
    explicit OrganizerData(IContainer *container);

    void AddRef() override {}
    void Release() override {}
    NKGrid::CellData *GetCellData(int columnId, int row) override;
    int GetNumRows() override { return static_cast<int>(mOrder.size()); }
    // Rows move only through Move, from the grid's drop; nothing is deleted or sorted.
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    void DeleteRows(std::uint32_t, const std::uint32_t *) override {}
    void SortColumn(int, bool) override {}

    // The rows (ascending, as the grid lists them) are taken out and put back, in their order, before the
    // row that stood at the position (past the last row: at the end); the grid repaints every row.
    void Move(const std::vector<std::uint32_t> &rows, long position);

    const std::vector<std::uint32_t> &Order() const { return mOrder; }
    IContainer *Container() const { return mContainer.get(); }

private:
    COMPtr<IContainer> mContainer;
    std::vector<std::uint32_t> mOrder;
};

class OrganizerGrid : public NKGrid::Latticor
{
public:
    OrganizerGrid(TWindow *parent, OrganizerData &data, TModule *module);

    void OnReorderRows(unsigned long count, unsigned long *rows, unsigned long insertPos) override;

private:
    OrganizerData &mData;
};

class OrganizerDialog : public TDialog
{
public:
    OrganizerDialog(TWindow *parent, const ORX::String &caption, IKestraneDocument *show,
                    IContainer *container, TModule *module = nullptr);
    ~OrganizerDialog() override;

    OrganizerData &Data() { return mData; }
    OrganizerGrid &Grid() { return *mGrid; }

    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    ORX::String mCaption;
    IKestraneDocument *mShow;
    OrganizerData mData;
    OrganizerGrid *mGrid;
};

void RunOrganizerDialog(TWindow *parent, const ORX::String &caption, IContainer *container,
                        IKestraneDocument *show, TModule *module = nullptr);
