/*
 * Shows and edits the faders of the show's submasters, held in the container mSubmasters. One
 * index ties the parts together: a submaster's cell, its column, its name in mNames and its place
 * in the container are the same number. The mouse handlers change the selection; digits, "F" and
 * the wheel then go through ForEachSelectedFader, which writes to the faders and not to the cells,
 * so a new level is drawn only after the owner has refreshed the byte block. The context menu
 * works on the cell under the pointer, whatever is selected.
 */
#include "kscore/windows/SubMasterReadout.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/engine/IFader.h"
#include "kscore/engine/ISubMaster.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/windows/SubMasterProperties.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/VirtualKeys.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IContainer.h"

#include <algorithm>
#include <string>

namespace {
const TColor kReadoutSelectedBack(BYTE(200), BYTE(0), BYTE(0));
const TColor kReadoutPlainBack(BYTE(255), BYTE(255), BYTE(255));
// Windows reports one notch of the wheel as 120.
constexpr int kReadoutWheelNotch = 120;
constexpr int kReadoutShiftStep = 10;
// The record message asks the show's question before it overwrites an entry.
constexpr DWORD kReadoutRecordFlags = 4;

// Null both without a show and for a show without an engine, so callers have one result to check.
IKSLightEngine *ReadoutEngineOf(IKestraneDocument *show)
{
    LightingEngine *engine = show ? show->GetLightingEngine() : nullptr;
    return engine ? &engine->Face() : nullptr;
}
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(SubMasterReadout, DMXPane)
    EV_WM_CHAR,
    EV_WM_MOUSEWHEEL,
    EV_WM_KILLFOCUS,
    EV_WM_CONTEXTMENU,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_MOUSEMOVE,
END_RESPONSE_TABLE;
// clang-format on

SubMasterReadout::SubMasterReadout(TWindow *parent, IKestraneDocument *show, const BYTE *first,
                                   const BYTE *end, KeyDown keyDown)
    : DMXPane(parent, first, end, nullptr, std::move(keyDown)), mShow(show),
      mSubmasters(show ? show->GetSubmasters() : nullptr)
{
    SetPercent(true);
    DWORD count = 0;
    if (mSubmasters)
        mSubmasters->GetCount(&count);
    // As many columns as cells keeps them all in one row, so a column number can serve as a
    // submaster index, as EvContextMenu uses it. Without a show the count stays 0.
    SetCellCount(static_cast<int>(count));
    SetColumnsFollowWidth(false);
    SetColumnCount(static_cast<int>(count));
    EnsureSelectionBits();
    RefreshNames();
}

SubMasterReadout::~SubMasterReadout() = default;

void SubMasterReadout::RefreshNames()
{
    mNames.clear();
    DWORD count = 0;
    if (mSubmasters)
        mSubmasters->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        ORX::String name;
        COMPtr<ISubMaster> submaster;
        // A submaster that cannot be read still adds an empty name. Leaving it out would shift the
        // later names onto the wrong cells; CellLabel falls back to the base label for an empty
        // one.
        if (SUCCEEDED(mSubmasters->GetItemAs(i, ISubMaster::iid, submaster.putVoid())) && submaster)
            submaster->GetText(&name);
        mNames.push_back(name);
    }
    InvalidateVisibleCells();
}

ORX::String SubMasterReadout::CellLabel(int index) const
{
    if (index >= 0 && index < GetSubmasterCount() && !mNames[index].empty())
        return mNames[index];
    return DMXPane::CellLabel(index);
}

TColor SubMasterReadout::GetCellBackColor(int index)
{
    return IsSelected(index) ? kReadoutSelectedBack : kReadoutPlainBack;
}

void SubMasterReadout::RecordSubmaster(int index)
{
    IKSLightEngine *engine = ReadoutEngineOf(mShow.get());
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(mShow.get());
    if (!engine || !handler || index < 0)
        return;
    // The entry is addressed by the page's name and its index counted from 0. The recording itself
    // is left to the show, which gets this as a message.
    ORX::String page;
    engine->GetCurrentSubmasterPageName(&page);
    BinStruct record(ShowRecordType::kTextUInt);
    record.SetString(0, page);
    record.SetUInt32(1, static_cast<DWORD>(index));
    ZAFMessageSender sender(handler.get(), true);
    sender.SendData(handler.get(), ShowMessage::RecordSubmaster, record, kReadoutRecordFlags);
}

template <typename Change> void SubMasterReadout::ForEachSelectedFader(Change change)
{
    // The container is used without a null check: without it mNames is empty and the loop never
    // runs. A submaster that cannot be read or offers no IFader is passed over, and the others
    // still get the change.
    for (int i = 0; i < GetSubmasterCount(); ++i)
    {
        COMPtr<ISubMaster> submaster;
        if (!IsSelected(i) ||
            FAILED(mSubmasters->GetItemAs(static_cast<DWORD>(i), ISubMaster::iid, submaster.putVoid())) ||
            !submaster)
            continue;
        if (COMPtr<IFader> fader = QueryAs<IFader>(submaster->GetFader()))
            change(*fader.get());
    }
}

void SubMasterReadout::SetSelectedLevels(BYTE level)
{
    ForEachSelectedFader([level](IFader &fader) { fader.SetLevel(level); });
}

void SubMasterReadout::AdjustSelectedLevels(int deltaPercent)
{
    ForEachSelectedFader([deltaPercent](IFader &fader) {
        BYTE level = 0;
        if (FAILED(fader.GetLevel(&level)))
            return;
        // The level becomes the nearest whole percent, takes the step and is rounded back. Level
        // 128 gives 12928 / 255 = 50; a step of 1 makes that 51 and the new level 13055 / 100 =
        // 130, which reads as 51 again, so repeated steps do not drift.
        const int percent = std::clamp((100 * level + 128) / 255 + deltaPercent, 0, 100);
        fader.SetLevel(static_cast<BYTE>(std::clamp((255 * percent + 50) / 100, 0, 255)));
    });
}

void SubMasterReadout::EvChar(UINT key, UINT, UINT)
{
    // A digit means tens of percent, rounded to the nearest level: "5" gives 12800 / 100 = 128 and
    // "9" gives 23000 / 100 = 230. Only "F" reaches 255. Used keys go on to DefaultProcessing as
    // well.
    if (key >= '0' && key <= '9')
        SetSelectedLevels(static_cast<BYTE>((2550 * static_cast<int>(key - '0') + 50) / 100));
    else if (key == 'f' || key == 'F')
        SetSelectedLevels(255);
    DefaultProcessing();
}

void SubMasterReadout::EvMouseWheel(UINT, int delta, const TPoint &)
{
    // The wheel is the readout's alone, as the mimic's panes keep theirs: passed on, it would reach the
    // design view, which steps the mimic's selected channels with it (with no cell selected, those alone).
    SetFocus();
    const int step = IsKeyDown(VK_LSHIFT) ? kReadoutShiftStep : 1;
    // Whole notches count: a delta of 240 is two steps up, -120 is one down, and 60 divides to 0.
    AdjustSelectedLevels(step * (delta / kReadoutWheelNotch));
}

void SubMasterReadout::EvKillFocus(HWND)
{
    ClearSelection();
}

// The mimic grid's click rule selects, which the level pane's own rule leaves out. The click gives the
// readout the keyboard, so that the digits and "F" typed next set what it selected (the wheel takes it too).
void SubMasterReadout::EvLButtonDown(UINT keys, const TPoint &point)
{
    SetFocus();
    MimicGrid::EvLButtonDown(keys, point);
}

void SubMasterReadout::EvLButtonUp(UINT keys, const TPoint &point)
{
    // Named explicitly, as for the press, so that press, move and release of one click are handled
    // by the same grid code.
    MimicGrid::EvLButtonUp(keys, point);
}

void SubMasterReadout::EvMouseMove(UINT keys, const TPoint &point)
{
    MimicGrid::EvMouseMove(keys, point);
}

void SubMasterReadout::EvContextMenu(HWND, const TPoint &screenPoint)
{
    int column = 0;
    int row = 0;
    if (!CellFromPoint(ScreenToClient(GetHandle(), screenPoint), column, row) ||
        column >= GetSubmasterCount())
        return;
    IKSLightEngine *engine = ReadoutEngineOf(mShow.get());
    // An entry belongs to a page, so without a loaded page there is nothing to act on and no menu
    // opens.
    const LONG page = engine ? engine->GetCurrentSubmasterPageIndex() : -1;
    if (page == -1)
        return;
    COMPtr<ISubMaster> submaster;
    if (FAILED(mSubmasters->GetItemAs(static_cast<DWORD>(column), ISubMaster::iid, submaster.putVoid())) ||
        !submaster)
        return;
    const bool exclusive = submaster->IsExclusive();
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kRecord, ORX::String("Record"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING | (exclusive ? MF_CHECKED : 0), kExclusive, ORX::String("Exclusive"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kProperties, ORX::String("Properties"));
    // With TPM_RETURNCMD the call waits and returns the chosen id instead of sending a command
    // message; a dismissed menu returns 0 and ends in the default case.
    switch (menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenPoint, GetHandle()))
    {
    case kRecord:
        RecordSubmaster(column);
        break;
    case kExclusive:
        // Reverses the state read before the menu opened, the one its check mark showed.
        submaster->SetExclusive(!exclusive);
        break;
    case kProperties:
        ShowSubMasterProperties(this, mShow.get(), page, static_cast<DWORD>(column));
        break;
    default:
        break;
    }
}
