#include "kscore/dialogs/InterfacesDialog.h"

#include "kscore/dialogs/ChooseInterfaceDlg.h"
#include "kscore/engine/EnginePass.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "latticor/GridCellClasses.h"
#include "latticor/StandardCells.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Screen.h"

#include <algorithm>
#include <string>
#include <utility>

using namespace NKGrid;

namespace {
const DialogItem kInterfacesItems[] = {
    {"static", InterfacesDialogId::GridPlace, "", 7, 7, 452, 156, SS_LEFT},
    {"button", InterfacesDialogId::Add, "&Add", 466, 7, 50, 14, WS_TABSTOP},
    {"button", InterfacesDialogId::Insert, "Insert", 466, 25, 50, 14, WS_TABSTOP},
    {"button", InterfacesDialogId::Remove, "&Remove", 466, 43, 50, 14, WS_TABSTOP},
    {"button", InterfacesDialogId::Up, "Up", 466, 67, 50, 14, WS_TABSTOP},
    {"button", InterfacesDialogId::Down, "Down", 466, 85, 50, 14, WS_TABSTOP},
    {"button", IDOK, "OK", 466, 131, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 466, 149, 50, 14, WS_TABSTOP},
};
const DialogResource kInterfacesDialog{
    "Interfaces", 0, 0, 523, 170, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kInterfacesItems};

// Insert line while dragging, drop onto a row, flat drawing.
constexpr int kGridFlags = GridInsertLine | GridRowReplace | GridFlat;
constexpr int kInterfaceColumnCharacters = 70;
constexpr int kGridFontPoints = 8;
constexpr int kPointsPerInch = 72;
// A column as wide as its title.
constexpr int kTitleWidth = -1;

const char kAddRefused[] =
    "Unable to add new interface because the specified interface is already in use within this document";
const char kInsertRefused[] =
    "Unable to insert new interface because the specified interface is already in use within this document";

const char kUniverseRefused[] = "Value not in range 1 to 8.";

ORX::String decimal(unsigned value)
{
    return ORX::String(std::to_string(value));
}

// A whole number with an optional sign and blanks around it, held at the bounds of a 32-bit number; false
// for any other text.
bool ReadWholeNumber(const std::string &text, long long &number)
{
    std::size_t at = text.find_first_not_of(" \t");
    const std::size_t end = text.find_last_not_of(" \t");
    if (at == std::string::npos)
        return false;
    const bool negative = text[at] == '-';
    if (text[at] == '-' || text[at] == '+')
        ++at;
    if (at > end)
        return false;
    long long magnitude = 0;
    for (; at <= end; ++at)
    {
        if (text[at] < '0' || text[at] > '9')
            return false;
        magnitude = std::min(magnitude * 10 + (text[at] - '0'), 0x100000000LL);
    }
    number = negative ? -magnitude : magnitude;
    return true;
}

// The Out Universe of a row: its index shown one-based. What is typed is read as a signed number, so
// that "-3" is below the first universe rather than a number near 2^32 past the last.
class OutUniverseCell : public RefCounted<CellUint32Data>
{
public:
    OutUniverseCell(InterfacesData &data, InterfaceRow &row) : mData(data), mRow(row) {}
    std::uint32_t GetValue() override { return mRow.record.GetIndex() + 1; }
    void SetValue(std::uint32_t value) override
    {
        if (!mData.SetOutUniverse(mRow, ORX::String(std::to_string(value))))
            RefuseText();
    }
    // A refused text keeps the editor on the cell, as the box that refused it asks for another.
    void SetString(const ORX::String &text) override
    {
        if (!mData.SetOutUniverse(mRow, text))
            RefuseText();
    }

private:
    InterfacesData &mData;
    InterfaceRow &mRow;
};
} // namespace

bool InterfacesData::SetOutUniverse(InterfaceRow &row, const ORX::String &typed)
{
    long long number = 0;
    if (!ReadWholeNumber(typed.narrow(), number))
    {
        if (mRefused)
            mRefused();
        return false;
    }
    const long long universes = kUniverses;
    row.record.IndexRef() = static_cast<std::uint32_t>(std::clamp(number, 1LL, universes) - 1);
    return true;
}

CellData *InterfacesData::GetCellData(int column, int row)
{
    if (row < 0 || row >= GetNumRows())
        return nullptr;
    InterfaceRow &entry = mRows[static_cast<std::size_t>(row)];
    unsigned inputs = 0;
    unsigned outputs = 0;
    if (entry.driverClass)
        entry.driverClass->GetChannelCounts(inputs, outputs);
    switch (column)
    {
    case kInterface:
        return new ReadOnlyString(entry.record.GetDisplayText());
    case kDMXIn:
        return new ReadOnlyString(entry.driverClass ? decimal(inputs) : ORX::String());
    case kDMXOut:
        return new ReadOnlyString(entry.driverClass ? decimal(outputs) : ORX::String());
    case kOutUniverse:
        return new OutUniverseCell(*this, entry);
    default:
        return nullptr;
    }
}

void InterfacesData::DeleteRows(std::uint32_t count, const std::uint32_t *rows)
{
    for (std::uint32_t n = count; n-- > 0;)
    {
        if (rows[n] >= mRows.size())
            continue;
        mRows.erase(mRows.begin() + rows[n]);
        NotifyDeleteItem(static_cast<int>(rows[n]));
    }
}

InterfacesGrid::InterfacesGrid(InterfacesDialog *dialog)
    : Latticor(dialog, nullptr, kGridFlags), mDialog(dialog)
{
}

void InterfacesGrid::OnRowSelectionChanged()
{
    mDialog->UpdateButtons();
}

// clang-format off
DEFINE_RESPONSE_TABLE1(InterfacesDialog, TDialog)
    EV_COMMAND(InterfacesDialogId::Add, CmAdd),
    EV_COMMAND(InterfacesDialogId::Insert, CmInsert),
    EV_COMMAND(InterfacesDialogId::Remove, CmRemove),
    EV_COMMAND(InterfacesDialogId::Up, CmUp),
    EV_COMMAND(InterfacesDialogId::Down, CmDown),
END_RESPONSE_TABLE;
// clang-format on

InterfacesDialog::InterfacesDialog(TWindow *parent, std::vector<DMXInterfaceSpec> &records,
                                   const DMXDriverRegistry &registry, TModule *module)
    : TDialog(parent, kInterfacesDialog, module), mRecords(records), mRegistry(registry),
      mGrid(new InterfacesGrid(this)), mInsert(new TButton(this, InterfacesDialogId::Insert)),
      mRemove(new TButton(this, InterfacesDialogId::Remove)), mUp(new TButton(this, InterfacesDialogId::Up)),
      mDown(new TButton(this, InterfacesDialogId::Down))
{
    for (const DMXInterfaceSpec &record : records)
        mData.Rows().push_back({record, record.GetDriverClass(mRegistry)});
    mData.OnRefused([this] {
        MessageBox(ORX::String(kUniverseRefused), ORX::String("Kestrane"), MB_OK | MB_ICONEXCLAMATION);
    });
    mGrid->SetDataSource(&mData);
    mGrid->SetShowRowNumbers(true);
    mGrid->SetDrawRowNumbers(false);
    mGrid->SetMultiRowSelect(false);
    mGrid->SetHideHorizontalScrollBar(true);
    mGrid->SetShowColumnTitles(true);
    const int height = -(kGridFontPoints * GetScreenDotsPerInch() + kPointsPerInch / 2) / kPointsPerInch;
    mGrid->SetGridFont(TFont("MS Sans Serif", height, FW_NORMAL), false);
    mGrid->AddColumn(InterfacesData::kInterface, "Interface", kTitleWidth, 0, new GridStaticText);
    mGrid->AddColumn(InterfacesData::kDMXIn, "DMX In", kTitleWidth, 0, new GridStaticText);
    mGrid->AddColumn(InterfacesData::kDMXOut, "DMX Out", kTitleWidth, 0, new GridStaticText);
    mGrid->AddColumn(InterfacesData::kOutUniverse, "Out Universe", kTitleWidth, 0, new GridText);
    mGrid->SetColumnWidthInCharacters(InterfacesData::kInterface, kInterfaceColumnCharacters);
}

InterfacesDialog::~InterfacesDialog()
{
    // The grid goes with the dialog's window, after the rows: it lets go of them first.
    mGrid->SetDataSource(nullptr);
}

void InterfacesDialog::SetupWindow()
{
    TDialog::SetupWindow();
    OWLUtil::MoveWindowOverDlgItem(*this, *mGrid, InterfacesDialogId::GridPlace);
    UpdateButtons();
}

void InterfacesDialog::UpdateButtons()
{
    if (!IsCreated())
        return;
    const int current = mGrid->GetSelectedRow();
    const int count = mData.GetNumRows();
    mInsert->EnableWindow(current != -1);
    mRemove->EnableWindow(current != -1);
    mUp->EnableWindow(current != -1 && current != 0);
    mDown->EnableWindow(current != -1 && current != count - 1);
}

void InterfacesDialog::chooseInto(std::size_t position, const char *refusal)
{
    DMXInterfaceSpec record;
    if (!ChooseInterface(this, record, mRegistry, GetModule()))
        return;
    for (const InterfaceRow &row : mData.Rows())
    {
        if (row.record.SameSpec(record))
        {
            MessageBox(ORX::String(refusal), ORX::String("Kestrane"), MB_OK);
            return;
        }
    }
    std::vector<InterfaceRow> &rows = mData.Rows();
    rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(position),
                {record, record.GetDriverClass(mRegistry)});
    mData.Reload();
    UpdateButtons();
}

void InterfacesDialog::CmAdd()
{
    chooseInto(mData.Rows().size(), kAddRefused);
}

void InterfacesDialog::CmInsert()
{
    const int current = mGrid->GetSelectedRow();
    if (current < 0 || current >= mData.GetNumRows())
        return;
    chooseInto(static_cast<std::size_t>(current), kInsertRefused);
}

void InterfacesDialog::CmRemove()
{
    const int current = mGrid->GetSelectedRow();
    if (current < 0 || current >= mData.GetNumRows())
        return;
    mData.Rows().erase(mData.Rows().begin() + current);
    mData.Reload();
    // The row that took the removed one's place stays current (the new last row when the last went), so the
    // buttons never act on a row that is not there.
    const int count = mData.GetNumRows();
    if (count == 0)
        mGrid->ClearSelection(true);
    else
        mGrid->SelectRow(std::min(current, count - 1), true, true);
    UpdateButtons();
}

void InterfacesDialog::swapRows(int first, int current)
{
    std::vector<InterfaceRow> &rows = mData.Rows();
    std::swap(rows[static_cast<std::size_t>(first)], rows[static_cast<std::size_t>(first + 1)]);
    mData.Reload();
    mGrid->SelectRow(current, true, true);
    UpdateButtons();
}

void InterfacesDialog::CmUp()
{
    const int current = mGrid->GetSelectedRow();
    if (current > 0 && current < mData.GetNumRows())
        swapRows(current - 1, current - 1);
}

void InterfacesDialog::CmDown()
{
    const int current = mGrid->GetSelectedRow();
    if (current != -1 && current < mData.GetNumRows() - 1)
        swapRows(current, current + 1);
}

void InterfacesDialog::CmOk()
{
    TDialog::CmOk();
    if (GetModalResult() != IDOK)
        return;
    mRecords.clear();
    for (const InterfaceRow &row : mData.Rows())
        mRecords.push_back(row.record);
}

int RunInterfacesDialog(TWindow *parent, EnginePass &pass, DMXDriverPool &pool,
                        const DMXDriverRegistry &registry, TModule *module)
{
    std::vector<DMXInterfaceSpec> records;
    // The drivers this list feeds: the only ones it may feed again.
    std::vector<ORX::String> fed;
    pass.ReadDrivers([&records, &fed](const DriverList &drivers) {
        for (const std::unique_ptr<DriverEntry> &entry : drivers)
        {
            if (entry->IsPrimary())
                fed.push_back(GetDriverSpec(*entry));
            records.emplace_back(*entry, entry->GetUniverse());
        }
    });
    InterfacesDialog dialog(parent, records, registry, module);
    const int result = dialog.Execute();
    if (result != IDOK)
        return result;
    DriverList drivers;
    for (const DMXInterfaceSpec &record : records)
    {
        // An entry always holds a driver: an interface whose driver cannot be made (a type no class is
        // registered for) makes no output, rather than one that would read back as another interface.
        if (DMXDriverRef driver = record.AcquireDriver(pool))
            drivers.push_back(std::make_unique<DriverEntry>(std::move(driver), record.GetIndex()));
    }
    // The drivers are the process's, shared by every open show: a show that is not live must not take the
    // live show's output by editing its own list, nor end it by removing an entry that never fed it. So the
    // first new entry of each driver the list fed before feeds it again, and no other driver changes hands
    // (the show takes the rest when it is made live). Under the refresh lock, which SetDrivers takes again,
    // a pass sees the old list with its marks or the new one with its.
    CritSecLock refresh(pass.RefreshLock());
    for (const ORX::String &spec : fed)
    {
        const auto first = std::find_if(drivers.begin(), drivers.end(),
                                        [&spec](const auto &entry) { return GetDriverSpec(*entry) == spec; });
        if (first != drivers.end())
            (*first)->MakePrimary();
    }
    pass.SetDrivers(std::move(drivers), false);
    return result;
}
