/*
 * Shows the document's colour library in a read-only grid. The dialog's constructor builds the
 * grid with its columns and gives it a ColourDataSource over the library, or over null when there
 * is no document; GetCellData then supplies the text for a column id and a row. SetupWindow lays
 * the grid over an empty static control of the dialog template, which only marks its place.
 */
#include "kscore/dialogs/ColourLibraryDialog.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/objects/IKSColour.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/owl/TStatic.h"
#include "zaf/interfaces/INameableObject.h"

#include <string>

namespace {
namespace LibraryId = ColourLibraryId;

const DialogItem kColourLibraryItems[] = {
    {"static", -1, "Colours:", 7, 7, 60, 8, SS_LEFT},
    {"static", LibraryId::GridPlace, "", 7, 18, 200, 150, SS_LEFT},
    {"button", IDOK, "OK", 214, 18, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 214, 36, 50, 14, WS_TABSTOP},
};
const DialogResource kColourLibraryDialog{
    "Colour Library",   0, 0, 271, 175, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kColourLibraryItems};
constexpr int kNameCharacters = 16;
} // namespace

// Adding 128, about half the divisor, rounds to the nearest percent: 1 gives 228 / 255 = 0, 2
// gives 328 / 255 = 1 and 255 gives 25628 / 255 = 100.
int ColourPercent(BYTE value)
{
    return (value * 100 + 128) / 255;
}

// Each call makes a new cell object and keeps no pointer to it. A row whose item does not answer
// IKSColour gets empty text whatever the column; for a colour, an unknown column gives null.
NKGrid::CellData *ColourDataSource::GetCellData(int column, int row)
{
    const COMPtr<IKSColour> colour = ItemAs<IKSColour>(row);
    if (!colour)
        return new NKGrid::ReadOnlyString(ORX::String());
    // Red is in the low byte, so 0x000080FF shows as 100% red, 50% green and 0% blue.
    const DWORD colourRef = colour->GetColour();
    auto percent = [](DWORD byte) {
        return ORX::String(std::to_string(ColourPercent(static_cast<BYTE>(byte & 0xFF))) + "%");
    };
    switch (column)
    {
    case kName: {
        const COMPtr<INameableObject> named = ItemAs<INameableObject>(row);
        const ORX::String *name = named ? named->GetName() : nullptr;
        return new NKGrid::ReadOnlyString(name ? *name : ORX::String());
    }
    case kRed:
        return new NKGrid::ReadOnlyString(percent(colourRef));
    case kGreen:
        return new NKGrid::ReadOnlyString(percent(colourRef >> 8));
    case kBlue:
        return new NKGrid::ReadOnlyString(percent(colourRef >> 16));
    default:
        return nullptr;
    }
}

ColourLibraryDialog::ColourLibraryDialog(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TDialog(parent, kColourLibraryDialog, module),
      mGrid(new NKGrid::Latticor(this, module, NKGrid::GridInsertLine | NKGrid::GridRowReplace))
{
    new TStatic(this, LibraryId::GridPlace);
    mGrid->AddColumn(ColourDataSource::kName, ORX::String("Name"), 50, 0, new NKGrid::GridStaticText);
    mGrid->AddColumn(ColourDataSource::kRed, ORX::String("R"), 20, 0, new NKGrid::GridStaticText);
    mGrid->AddColumn(ColourDataSource::kGreen, ORX::String("G"), 20, 0, new NKGrid::GridStaticText);
    mGrid->AddColumn(ColourDataSource::kBlue, ORX::String("B"), 20, 0, new NKGrid::GridStaticText);
    // Wide enough for a name and for "100%" in the grid's font.
    mGrid->SetColumnWidthInCharacters(ColourDataSource::kName, kNameCharacters);
    for (int component : {ColourDataSource::kRed, ColourDataSource::kGreen, ColourDataSource::kBlue})
        mGrid->SetColumnWidth(component, "100%");
    mGrid->SetShowColumnTitles(true);
    mGrid->SetDataSource(new ColourDataSource(document ? document->GetColourLibrary() : nullptr));
}

void ColourLibraryDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // Needs the windows of both the grid and the placeholder, so it must follow the base call that
    // sets the dialog up.
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, LibraryId::GridPlace);
}

void RunColourLibrary(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    ColourLibraryDialog dialog(parent, document, module);
    dialog.Execute();
}
