#pragma once
// The "Interfaces" dialog over a show's DMX outputs: one row an output with its interface, input and
// output channel counts and the universe it sends (shown 1 to 8). Add and Insert choose a new interface,
// refused when one with the same spec string is in the list already; Remove, Up and Down act on the
// current row. The rows are copies: OK hands them back, Cancel drops them. RunInterfacesDialog applies
// them to the engine, replacing its driver list in one step under the engine's refresh lock, so a pass
// sees the old list or the new one and never a list being rebuilt.

#include "kscore/devices/DMXDriverPool.h"
#include "kscore/devices/DMXInterfaceSpec.h"
#include "latticor/GridDataSource.h"
#include "latticor/Latticor.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TDialog.h"

#include <functional>
#include <vector>

class EnginePass;

namespace InterfacesDialogId {
inline constexpr int Resource = 246;
inline constexpr int Add = 102;
inline constexpr int Insert = 1253;
inline constexpr int Remove = 1118;
inline constexpr int Up = 1254;
inline constexpr int Down = 1255;
inline constexpr int GridPlace = 1252;
} // namespace InterfacesDialogId

struct InterfaceRow
{
    DMXInterfaceSpec record;
    // The registered class of the record's type; null for a type without one. Not owned.
    const DMXDriverClass *driverClass = nullptr;
};

// The rows in display order, for the grid. Counted by its holder's count; the dialog owns it.
class InterfacesData final : public NKGrid::GridDataSource
{
public:
    enum Column
    {
        kInterface,
        kDMXIn,
        kDMXOut,
        kOutUniverse,
    };
    static constexpr std::uint32_t kUniverses = 8;

    std::vector<InterfaceRow> &Rows() { return mRows; }
    // Tells the grid to read the rows again.
    void Reload() { NotifyRevert(); }
    // Told when an Out Universe typed is no number (the row keeps its universe).
    void OnRefused(std::function<void()> told) { mRefused = std::move(told); }
    // The text typed into a row's Out Universe: a whole number, 1 to 8 as its index 0 to 7, a number
    // below 1 the first universe and above 8 the last; false for text that is no number, which changes
    // nothing.
    bool SetOutUniverse(InterfaceRow &row, const ORX::String &typed);

    void AddRef() override { ++mRefs; }
    void Release() override { --mRefs; }
    NKGrid::CellData *GetCellData(int column, int row) override;
    int GetNumRows() override { return static_cast<int>(mRows.size()); }
    // The list keeps the order the buttons give it.
    void ReorderRows(std::uint32_t, const std::uint32_t *, std::uint32_t) override {}
    // Removes the named rows, the last first, telling the grid of each.
    void DeleteRows(std::uint32_t count, const std::uint32_t *rows) override;

private:
    std::vector<InterfaceRow> mRows;
    std::function<void()> mRefused;
    int mRefs = 0;
};

class InterfacesDialog;

class InterfacesGrid final : public NKGrid::Latticor
{
public:
    InterfacesGrid(InterfacesDialog *dialog);
    void OnRowSelectionChanged() override;

private:
    InterfacesDialog *mDialog;
};

class InterfacesDialog : public TDialog
{
public:
    // Takes a copy of the records as rows; OK writes the rows back into them.
    InterfacesDialog(TWindow *parent, std::vector<DMXInterfaceSpec> &records,
                     const DMXDriverRegistry &registry = DMXDriverRegistry::Global(),
                     TModule *module = nullptr);
    ~InterfacesDialog() override;

    InterfacesGrid &GetGrid() { return *mGrid; }
    InterfacesData &GetData() { return mData; }
    // Enables the buttons for the current row.
    void UpdateButtons();

    void CmOk() override;
    void CmAdd();
    void CmInsert();
    void CmRemove();
    void CmUp();
    void CmDown();

    DECLARE_RESPONSE_TABLE(InterfacesDialog);

protected:
    void SetupWindow() override;

private:
    // Chooses an interface for the row position; false, with the message, when it is in the list already.
    void chooseInto(std::size_t position, const char *refusal);
    void swapRows(int first, int current);

    std::vector<DMXInterfaceSpec> &mRecords;
    const DMXDriverRegistry &mRegistry;
    InterfacesData mData;
    InterfacesGrid *mGrid;
    TButton *mInsert;
    TButton *mRemove;
    TButton *mUp;
    TButton *mDown;
};

// Runs the dialog over the engine's outputs and, on OK, replaces the engine's driver list with the rows'
// drivers from the pool (found again by spec string, made when missing) in the rows' order; each driver the
// list fed before is fed by its first new entry, and no other driver is taken from whoever feeds it. Cancel
// leaves the list as it was. Answers the dialog's result.
int RunInterfacesDialog(TWindow *parent, EnginePass &pass, DMXDriverPool &pool = DMXDriverPool::Global(),
                        const DMXDriverRegistry &registry = DMXDriverRegistry::Global(),
                        TModule *module = nullptr);
