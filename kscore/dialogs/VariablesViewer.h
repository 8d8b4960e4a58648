#pragma once
// The variables viewer: the variables of one directory of a show in a read-only table of two columns,
// "Variable Name" (the full dotted name) and "Value" (the value as text), in the directory's order, over the
// place its template keeps for them. The table follows the directory while it is open: a variable made or
// set through the directory shows at once. OK closes it.
//
// The table keeps its "Value" column ten average characters of its title font wide and gives the name the
// rest of its width.

#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

class PropertyValue;
struct IVariableDir;

namespace VariablesViewerId {
inline constexpr int GridPlace = 1113;
} // namespace VariablesViewerId

// The text of a value in the table: a number as a number, a text as itself; an empty value shows nothing.
ORX::String VariableValueText(const PropertyValue &value);

// The rows of the table: one variable each.
class VariablesDataSource final : public IndexGridDataSource
{
public:
    enum Column
    {
        kName = 1,
        kValue = 2,
    };
    using IndexGridDataSource::IndexGridDataSource;
    NKGrid::CellData *GetCellData(int column, int row) override;
};

class VariablesViewerGrid final : public NKGrid::Latticor
{
public:
    static constexpr int kValueCharacters = 10;
    // Below this width (less the border) the columns are left as they are.
    static constexpr int kSmallestWidth = 10;

    VariablesViewerGrid(TWindow *parent, IVariableDir *directory, TModule *module = nullptr);

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(VariablesViewerGrid);
};

class VariablesViewer final : public TDialog
{
public:
    VariablesViewer(TWindow *parent, IVariableDir *directory, TModule *module = nullptr);

    VariablesViewerGrid &Grid() { return *mGrid; }

protected:
    void SetupWindow() override;

private:
    COMPtr<IVariableDir> mDirectory;
    VariablesViewerGrid *mGrid;
};

// Runs the viewer over the directory; answers its result.
int RunVariablesViewer(TWindow *parent, IVariableDir *directory, TModule *module = nullptr);
