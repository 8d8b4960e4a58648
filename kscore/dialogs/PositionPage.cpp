/*
 * Runs a page on which an operator picks a moving-light channel, steers its pan and tilt, and
 * works with a list of named locations. A change of the current channel ends in bind, which gives
 * the pad the channel and then hands the pad's two adjusters to the edits and sliders, so that
 * they all show the same values. Arrow buttons and changes to the location list run as actions of
 * the document. Homing and applying a location go to the show as messages, after which the live
 * values are refreshed, and recording goes to the lighting engine.
 */
#include "kscore/dialogs/PositionPage.h"

#include "kscore/dialogs/LiveMimicValues.h"
#include "kscore/dialogs/PositionControl.h"
#include "kscore/dialogs/TextStringDialog.h"
#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IKSLightEngine.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/windows/AdjusterEdit.h"
#include "kscore/lib/windows/AdjusterSlider.h"
#include "kscore/lib/windows/OwlUtil.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/Location.h"
#include "platform/owl/AsyncKeyState.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/VirtualKeys.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/INameableObject.h"

#include <string>

namespace {
namespace PageId = PositionPageId;

const DialogItem kPositionPageItems[] = {
    {"static", -1, "Channels:", 7, 7, 70, 8, SS_LEFT},
    {"listbox", PageId::Channels, "", 7, 17, 70, 80, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"button", PageId::Home, "Home", 7, 102, 50, 14, WS_TABSTOP},
    {"static", PageId::PadPlace, "", 90, 7, 120, 120, SS_LEFT},
    {kTrackbarClass, PageId::TiltSlider, "", 212, 7, 15, 120, WS_TABSTOP | TBS_VERT | TBS_BOTH},
    {kTrackbarClass, PageId::PanSlider, "", 90, 129, 120, 15, WS_TABSTOP | TBS_HORZ | TBS_BOTH},
    {"button", PageId::TiltUp, "\u25B2", 232, 7, 20, 14, WS_TABSTOP},
    {"button", PageId::TiltDown, "\u25BC", 232, 113, 20, 14, WS_TABSTOP},
    {"button", PageId::PanDown, "\u25C0", 90, 146, 20, 14, WS_TABSTOP},
    {"button", PageId::PanUp, "\u25B6", 190, 146, 20, 14, WS_TABSTOP},
    {"static", -1, "&Pan:", 258, 34, 40, 8, SS_LEFT},
    {"edit", PageId::PanEdit, "", 258, 44, 55, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "&Tilt:", 258, 64, 40, 8, SS_LEFT},
    {"edit", PageId::TiltEdit, "", 258, 74, 55, 13, WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL},
    {"static", -1, "&Locations:", 7, 164, 60, 8, SS_LEFT},
    {"listbox", PageId::Locations, "", 7, 174, 200, 40, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"button", PageId::AddNew, "&Add New...", 214, 174, 55, 14, WS_TABSTOP},
};
const DialogResource kPositionPageResource{"", 0, 0, 325, 218, WS_CHILD, 8, kPositionPageItems};

// TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 if the menu is dismissed, and
// TPM_NONOTIFY keeps it from also sending messages to the owner.
constexpr UINT kMenuFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
// A location's new name: a field of 64 characters that takes no more.
constexpr int kNameWidth = 64;
// The record of a message with one 32-bit unsigned field, and of one with a string.
constexpr DWORD kUIntRecord = 0x1;
constexpr DWORD kStringRecord = 0x7;
constexpr DWORD kApplyLocationMessage = 0x80110030;
constexpr DWORD kHomeChannelMessage = 0x80110032;

void SendToShow(IKestraneDocument *show, DWORD message, const BinStruct &record)
{
    const COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(show);
    if (!handler)
        return;
    ZAFMessageSender sender(handler.get(), false);
    sender.SendData(handler.get(), message, record, 0);
}

// Returns a copy of the name, empty if the object has none or cannot be named, so callers need no
// check of their own.
ORX::String NameOf(IUnknown *object)
{
    const COMPtr<INameableObject> named = QueryAs<INameableObject>(object);
    const ORX::String *name = named ? named->GetName() : nullptr;
    return name ? *name : ORX::String();
}
} // namespace

ORX::String LocationList::TypedItemText(ILocation *location)
{
    return NameOf(location);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(PositionPage, KSPropertyPageBase)
    EV_LBN_SELCHANGE(PageId::Channels, ChannelPicked),
    EV_LBN_DBLCLK(PageId::Locations, LocationDoubleClicked),
    EV_BN_CLICKED(PageId::PanUp, CmPanUp),
    EV_BN_CLICKED(PageId::PanDown, CmPanDown),
    EV_BN_CLICKED(PageId::TiltUp, CmTiltUp),
    EV_BN_CLICKED(PageId::TiltDown, CmTiltDown),
    EV_BN_CLICKED(PageId::Home, CmHome),
    EV_BN_CLICKED(PageId::AddNew, CmAddNew),
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

PositionPage::PositionPage(KSPropertySheet *sheet, IKestraneDocument *document,
                           std::shared_ptr<LiveMimicValues> values, TModule *module)
    : KSPropertyPageBase(sheet, kPositionPageResource, ORX::String("Position"), module), mDocument(document),
      mValues(std::move(values)), mPad(new PositionControl(this, -1, document, mValues)),
      mPanEdit(new ADJEdit(this, PageId::PanEdit)), mTiltEdit(new ADJEdit(this, PageId::TiltEdit)),
      mPanSlider(new AdjusterSlider(this, PageId::PanSlider, true, module)),
      mTiltSlider(new AdjusterSlider(this, PageId::TiltSlider, false, module)),
      mChannelList(new TListBox(this, PageId::Channels)),
      mLocations(new LocationList(this, PageId::Locations, document ? document->GetLocations() : nullptr))
{
    // With the show's undo history as executor, a change made in an edit or slider can be undone
    // like a move of the pad.
    const COMPtr<IUndoHistory> history = QueryAs<IUndoHistory>(document);
    for (AdjusterControl *control :
         std::initializer_list<AdjusterControl *>{mPanEdit, mTiltEdit, mPanSlider, mTiltSlider})
        control->SetExecutor(history.get());
}

// The controls let the pad's adjusters go before the pad does.
PositionPage::~PositionPage()
{
    for (AdjusterControl *control :
         std::initializer_list<AdjusterControl *>{mPanEdit, mTiltEdit, mPanSlider, mTiltSlider})
        control->SetAdjuster(static_cast<Adjuster *>(nullptr));
}

void PositionPage::SetupWindow()
{
    // The windows have to exist before the pad can be placed and the list filled; channels set
    // earlier have waited in mChannels for this refill.
    KSPropertyPageBase::SetupWindow();
    OWLUtil::MoveWindowOverDlgItem(*this, *mPad, PageId::PadPlace);
    refill();
}

void PositionPage::SetChannels(const std::vector<DWORD> &channels)
{
    // Channels without both pan and tilt are left out, since the pad needs the two; without live
    // values the list stays empty.
    mChannels.clear();
    for (DWORD channel : channels)
        if (mValues && mValues->HasAttribute(channel, kAttributePan) &&
            mValues->HasAttribute(channel, kAttributeTilt))
            mChannels.push_back(channel);
    if (IsCreated())
        refill();
}

void PositionPage::refill()
{
    mChannelList->ClearList();
    // Keeps the current channel selected if it is still listed, otherwise takes the first. With
    // channels 4, 9 and 12 and 9 current, the rows read Channel 5, Channel 10 and Channel 13 and
    // row 1 is selected; after a change to 4 and 12, row 0 and channel 4 are. An empty list gives
    // -1 for both.
    int current = -1;
    for (std::size_t i = 0; i < mChannels.size(); ++i)
    {
        mChannelList->AddString(ORX::String("Channel " + std::to_string(mChannels[i] + 1)));
        if (static_cast<LONG>(mChannels[i]) == mCurrentChannel)
            current = static_cast<int>(i);
    }
    if (current < 0 && !mChannels.empty())
        current = 0;
    // Setting the selection in code brings no LBN_SELCHANGE, so ChannelPicked does not run and the
    // state and binding are done here.
    mChannelList->SetSelIndex(current);
    mCurrentIndex = current;
    mCurrentChannel = current >= 0 ? static_cast<LONG>(mChannels[static_cast<std::size_t>(current)]) : -1;
    bind();
}

void PositionPage::ChannelPicked()
{
    const int picked = mChannelList->GetSelIndex();
    mCurrentIndex = picked;
    mCurrentChannel = picked >= 0 && picked < static_cast<int>(mChannels.size())
                          ? static_cast<LONG>(mChannels[static_cast<std::size_t>(picked)])
                          : -1;
    bind();
}

void PositionPage::bind()
{
    // First the pad, because SetChannel replaces both adjusters; taken earlier, the controls would
    // be given the previous channel's.
    mPad->SetChannel(mCurrentChannel);
    mTiltEdit->SetAdjuster(mPad->Vertical());
    mTiltSlider->SetAdjuster(mPad->Vertical());
    mPanEdit->SetAdjuster(mPad->Horizontal());
    mPanSlider->SetAdjuster(mPad->Horizontal());
}

void PositionPage::step(bool pan, LONG direction)
{
    LiveAttributeAdjuster *adjuster = pan ? mPad->Horizontal() : mPad->Vertical();
    if (mCurrentChannel < 0 || !adjuster || !mValues || !mDocument)
        return;
    // A negative result means that Shift is down at this moment: direction -1 then gives
    // -kShiftSteps, without Shift -1.
    const LONG steps = (GetAsyncKeyState(VK_SHIFT) < 0 ? kShiftSteps : 1) * direction;
    // From where the value stands now, whatever road moved it last.
    mValues->Refresh();
    // Just the one attribute goes into the edit, so the other axis stays as it is; the step is
    // named after the adjuster.
    const COMPtr<IAction> move = mValues->MakeEdit(
        adjuster->Name(), {{adjuster->AttributeIndex(), adjuster->NormalisedStepped(steps)}});
    if (move)
        mDocument->ExecuteAction(move.get());
}

void PositionPage::CmHome()
{
    if (mCurrentChannel < 0)
        return;
    BinStruct record(kUIntRecord);
    // The message carries the channel counted from 0, though the list shows it counted from 1.
    record.SetUInt32(0, static_cast<DWORD>(mCurrentChannel));
    SendToShow(mDocument, kHomeChannelMessage, record);
    // The homing does not go through mValues, which therefore has to read the values anew.
    if (mValues)
        mValues->Refresh();
}

void PositionPage::CmAddNew()
{
    IContainer *locations = mDocument ? mDocument->GetLocations() : nullptr;
    if (!locations)
        return;
    const COMPtr<Location> location(new Location());
    ORX::String name("Add Location");
    const COMPtr<IAction> add(
        locations->CreateInsertAction(&name, -1, static_cast<ILocation *>(location.get())));
    if (add)
        mDocument->ExecuteAction(add.get());
}

void PositionPage::LocationDoubleClicked()
{
    COMPtr<IUnknown> location;
    if (!mLocations->GetSelectedItem(location.put()) || !location)
        return;
    BinStruct record(kStringRecord);
    // The location travels by name and not by position in the list, so locations of the same name
    // send the same record.
    record.SetString(0, NameOf(location.get()));
    SendToShow(mDocument, kApplyLocationMessage, record);
    if (mValues)
        mValues->Refresh();
}

void PositionPage::EvContextMenu(HWND window, const TPoint &screenPoint)
{
    // A click that the list leaves to its page comes with the page's handle.
    COMPtr<IUnknown> location;
    // The click counts if it came from the list or lies within it. The menu then works on the
    // selected location, which need not be the one under the pointer.
    if ((window != mLocations->GetHandle() && !mLocations->GetWindowRect().Contains(screenPoint)) ||
        !mLocations->GetSelectedItem(location.put()) || !location)
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, LocationMenuId::Record, "Record");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, LocationMenuId::Rename, "Rename");
    menu.AppendMenu(MF_STRING, LocationMenuId::Delete, "Delete");
    switch (static_cast<UINT>(menu.TrackPopupMenu(kMenuFlags, screenPoint, GetHandle())))
    {
    case LocationMenuId::Record:
        recordLocation(location.get());
        break;
    case LocationMenuId::Rename:
        renameLocation(location.get());
        break;
    case LocationMenuId::Delete:
        deleteLocation(location.get());
        break;
    default:
        break;
    }
}

void PositionPage::recordLocation(IUnknown *location)
{
    LightingEngine *engine = mDocument ? mDocument->GetLightingEngine() : nullptr;
    COMPtr<IKSLightEngine> face;
    if (mCurrentChannel < 0 || !engine)
        return;
    // The engine is asked for its IKSLightEngine interface; without it nothing is recorded. The
    // location is passed by its name, and no action is made on this page for the recording.
    engine->QueryInterface(IKSLightEngine::iid, face.putVoid());
    if (face)
        face->RecordPosition(static_cast<DWORD>(mCurrentChannel), NameOf(location));
}

void PositionPage::renameLocation(IUnknown *location)
{
    const COMPtr<INameableObject> named = QueryAs<INameableObject>(location);
    // Starts empty, so the old name is not offered for editing; anything but OK leaves the
    // location alone.
    ORX::String name;
    if (!named || RunTextStringDialog(this, ORX::String("New Name"), ORX::String("Name:"), name, kNameWidth,
                                      GetModule(), kNameWidth) != IDOK)
        return;
    const COMPtr<IAction> rename(named->MakeRenameAction(&name));
    if (rename && mDocument)
        mDocument->ExecuteAction(rename.get());
    mLocations->OnReset();
}

void PositionPage::deleteLocation(IUnknown *location)
{
    IContainer *locations = mLocations->GetContainer();
    LONG index = -1;
    // The remove action takes an index, so the object is looked up in the container first; one
    // that is no longer there is left alone.
    if (!locations || FAILED(locations->IndexOf(location, &index)) || index < 0 || !mDocument)
        return;
    ORX::String name("Remove Location Entry");
    const COMPtr<IAction> remove(locations->CreateRemoveAction(&name, static_cast<DWORD>(index)));
    if (remove)
        mDocument->ExecuteAction(remove.get());
}
