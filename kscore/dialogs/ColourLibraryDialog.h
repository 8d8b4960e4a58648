#pragma once
// "Colour Library": the show's library of named colours as a read-only table, one row a colour with its
// name and its red, green and blue in percent ((b x 100 + 128) / 255, cut toward zero). The table follows
// the library while it is open. OK and Cancel both just close it.

#include "kscore/lib/adjust/grid/IndexGridDataSource.h"
#include "latticor/Latticor.h"
#include "platform/owl/TDialog.h"

struct IKestraneDocument;

namespace ColourLibraryId {
inline constexpr int GridPlace = 1170;
} // namespace ColourLibraryId

// The percentage text of a colour byte, without the sign.
int ColourPercent(BYTE value);

class ColourDataSource final : public IndexGridDataSource
{
public:
    enum Column
    {
        kName,
        kRed,
        kGreen,
        kBlue,
    };
    using IndexGridDataSource::IndexGridDataSource;
    NKGrid::CellData *GetCellData(int column, int row) override;
};

class ColourLibraryDialog : public TDialog
{
public:
    ColourLibraryDialog(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);

    NKGrid::Latticor &Grid() { return *mGrid; }

protected:
    void SetupWindow() override;

private:
    NKGrid::Latticor *mGrid;
};

void RunColourLibrary(TWindow *parent, IKestraneDocument *document, TModule *module = nullptr);
