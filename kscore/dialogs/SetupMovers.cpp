/*
 * Lists the show's moving lights in a grid and runs the calibration dialog for one of them or for
 * all in turn. The dialog's constructor collects the lights with their present calibrations, and
 * the grid reads that same list by reference, a row number being an index into it. A click on a
 * row's button comes back to the dialog's Calibrate. OK hands the whole list to the document as
 * one action.
 */
#include "kscore/dialogs/SetupMovers.h"

#include "kscore/dialogs/CalibrateMover.h"
#include "kscore/dialogs/SetupReference.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/FixtureAttributes.h"
#include "kscore/model/IFixtureClass.h"
#include "kscore/model/IKSModel.h"
#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/owl/TBitmap.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TStatic.h"
#include "platform/owl/TextMetrics.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

namespace {
namespace MoversId = SetupMoversId;

// The first item only marks a place: SetupWindow lays the grid over its rectangle, so moving or
// resizing it here moves or resizes the grid.
const DialogItem kSetupMoversItems[] = {
    {"static", MoversId::GridPlace, "Static", 7, 7, 338, 170, SS_LEFT},
    {"button", MoversId::SetupReference, "&Setup Reference", 7, 184, 70, 14, WS_TABSTOP},
    {"button", MoversId::CalibrateAll, "&Calibrate All", 82, 184, 60, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 240, 184, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 295, 184, 50, 14, WS_TABSTOP},
};
const DialogResource kSetupMoversDialog{
    "Moving Light Calibration", 0, 0, 352, 205, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8,
    kSetupMoversItems};

// The columns' room is the grid's width less this.
constexpr int kWidthMargin = 4;
// Below this the grid is too narrow to lay out.
constexpr int kNarrowest = 10;
// Added to the measured button text for the Setup column's width.
constexpr int kButtonMargin = 8;
// The Name column is this many average characters of the title font wide, whatever the names' real
// lengths.
constexpr int kNameCharacters = 15;

// The 8-point dialog font that the list's cells and titles are drawn in.
TFont MakeDialogFont()
{
    return OWLUtil::CreatePointFont(8, 0, false, false, ORX::String(), false);
}

// Text is measured through a memory DC, so no window is needed. Nothing is drawn, so a bitmap of
// one pixel is enough.
int measureText(const ORX::String &text, const TFont &font)
{
    TBitmap bitmap(1, 1);
    TMemoryDC dc(bitmap);
    dc.SelectObject(font);
    return dc.GetTextExtent(text).cx;
}

// A light is a moving light when its fixture type lays out both a pan and a tilt.
bool IsMovingLight(IFixtureComp *light)
{
    // A null light or one without an attribute table doesn't count as a moving light, nor does one
    // that has pan but no tilt.
    const FixtureAttributes *table = light ? light->GetAttributeTable() : nullptr;
    return table && table->HasAttribute(kAttributePan) && table->HasAttribute(kAttributeTilt);
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(SetupMoversGrid, NKGrid::Latticor)
    EV_WM_SIZE,
END_RESPONSE_TABLE;

DEFINE_RESPONSE_TABLE1(SetupMovers, TDialog)
    EV_BN_CLICKED(MoversId::SetupReference, CmSetupReference),
    EV_BN_CLICKED(MoversId::CalibrateAll, CmCalibrateAll),
END_RESPONSE_TABLE;
// clang-format on

SetupMoversGrid::SetupMoversGrid(SetupMovers &dialog, std::vector<MLEntry> &entries, TModule *module)
    : NKGrid::Latticor(&dialog, module,
                       NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridNoRowNumbers),
      mDialog(dialog), mEntries(entries)
{
}

// Makes a new cell on each call from the entry as it is now. A row outside the list or an unknown
// column gives null, while a missing light or fixture type gives a cell with empty text.
NKGrid::CellData *SetupMoversGrid::GetCellData(int column, int row)
{
    if (row < 0 || row >= static_cast<int>(mEntries.size()))
        return nullptr;
    IFixtureComp *light = mEntries[static_cast<std::size_t>(row)].light.get();
    ORX::String text;
    switch (column)
    {
    case kType: {
        COMPtr<IFixtureClass> type;
        if (light && SUCCEEDED(light->GetFixtureClass(type.put())) && type)
            type->GetName(&text);
        break;
    }
    case kName:
        if (light)
            light->GetName(&text);
        break;
    case kSetup:
        text = ORX::String(kButtonText);
        break;
    default:
        return nullptr;
    }
    return new NKGrid::ReadOnlyString(text);
}

void SetupMoversGrid::OnControlNotify(int notifyCode, int column, int row)
{
    if (notifyCode == BN_CLICKED && column == kSetup)
        mDialog.Calibrate(row);
}

void SetupMoversGrid::EvSize(UINT sizeType, const TSize &size)
{
    NKGrid::Latticor::EvSize(sizeType, size);
    const int width = size.cx - kWidthMargin;
    if (width < kNarrowest)
        return;
    // Setup and Name get their widths first and Type takes the rest. With a size of 400, a button
    // text of 52 and an average character of 6, Setup is 60, Name is 90 and Type is 396 - 90 - 60
    // = 246. When the two leave nothing over, Type is held at 0 instead of going negative.
    const int setup = measureText(ORX::String(kButtonText), GetTitleFont()) + kButtonMargin;
    const int name = kNameCharacters * GetFontTextMetrics(&GetTitleFont()).tmAveCharWidth;
    SetColumnWidth(kSetup, setup);
    SetColumnWidth(kName, name);
    SetColumnWidth(kType, std::max(width - name - setup, 0));
}

SetupMovers::SetupMovers(TWindow *parent, IKestraneDocument *document, TModule *module)
    : TDialog(parent, kSetupMoversDialog, module), mDocument(document)
{
    IContainer *lights = document ? document->GetCompartments() : nullptr;
    DWORD count = 0;
    if (lights)
        lights->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IFixtureComp> light;
        // Items that aren't fixtures, or aren't moving lights, are passed over, so a row number is
        // not the item's index in the document's container.
        if (FAILED(lights->GetItemAs(i, IFixtureComp::iid, light.putVoid())) || !IsMovingLight(light.get()))
            continue;
        mEntries.push_back({light, ReadCalibration(light.get())});
    }
    new TStatic(this, MoversId::GridPlace);
    mGrid = new SetupMoversGrid(*this, mEntries, module);
    mGrid->SetShowRowNumbers(false);
    mGrid->SetDrawGridLines(false);
    mGrid->SetShowColumnTitles(true);
    // The widths given here are only starting values, which EvSize replaces.
    mGrid->AddColumn(SetupMoversGrid::kType, ORX::String("Type"), 100, 0, new NKGrid::GridStaticText);
    mGrid->AddColumn(SetupMoversGrid::kName, ORX::String("Name"), 100, 0, new NKGrid::GridStaticText);
    mGrid->AddColumn(SetupMoversGrid::kSetup, ORX::String("Setup"), 80, 0, new NKGrid::GridButton);
    // The row count is set once, after the list is filled. Code that adds or removes entries later
    // must set it again.
    mGrid->SetNumRows(static_cast<int>(mEntries.size()));
    mGrid->SetGridFont(MakeDialogFont(), false);
    mGrid->SetTitleFont(MakeDialogFont(), false);
}

void SetupMovers::SetupWindow()
{
    TDialog::SetupWindow();
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, MoversId::GridPlace);
    const TRect client = mGrid->GetClientRect();
    // Called directly so that the columns are fitted to the grid's final client size when the
    // dialog opens, without waiting for a size message.
    mGrid->EvSize(0, TSize(client.Width(), client.Height()));
}

// Answers the calibration dialog's result. A row out of range, a missing light or a channel number
// that can't be read gives IDCANCEL without opening anything, which callers can't tell from the
// operator's Cancel.
int SetupMovers::Calibrate(int row)
{
    if (row < 0 || row >= static_cast<int>(mEntries.size()))
        return IDCANCEL;
    MLEntry &entry = mEntries[static_cast<std::size_t>(row)];
    DWORD channel = 0;
    if (!entry.light || FAILED(entry.light->GetChannelNumber(&channel)))
        return IDCANCEL;
    CalibrateMover dialog(this, mDocument, static_cast<LONG>(channel), entry.calibration, GetModule());
    return dialog.Execute();
}

void SetupMovers::CmSetupReference()
{
    SetupReference dialog(this, mReference, GetModule());
    dialog.Execute();
}

void SetupMovers::CmCalibrateAll()
{
    // Stops at the first light that doesn't end with IDOK, but undoes nothing. If the third of
    // five is cancelled, the first two stay as they were left and the last two are not opened.
    for (int row = 0; row < static_cast<int>(mEntries.size()); ++row)
        if (Calibrate(row) != IDOK)
            return;
}

void SetupMovers::CmOk()
{
    std::vector<COMPtr<IFixtureComp>> lights;
    std::vector<CalibrationData> points;
    // The two lists run in parallel, the same index meaning the same light. Every listed light
    // goes in, including those not opened for calibration, which carry the values read at the
    // start.
    for (const MLEntry &entry : mEntries)
    {
        lights.push_back(entry.light);
        points.push_back(entry.calibration);
    }
    const COMPtr<IAction> calibrate(new CalibrateMoversAction(lights, points));
    if (mDocument)
        mDocument->ExecuteAction(calibrate.get());
    TDialog::CmOk();
}

int RunSetupMovers(TWindow *parent, IKestraneDocument *document, TModule *module)
{
    SetupMovers dialog(parent, document, module);
    // By the time IDOK comes back, CmOk has already passed the action to the document, so the
    // caller has nothing left to apply.
    return dialog.Execute();
}
