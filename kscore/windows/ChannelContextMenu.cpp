/*
 * Builds a popup menu from the show's present state, tracks it modally and carries out the chosen
 * item, all within ShowChannelContextMenu. What the show offers is looked up once, before the menu
 * opens, and decides which items are grayed; the same answers are used again after the choice.
 * Unless fixtures are being added, the clicked channel is selected before the switch, because the
 * rename and the fixed levels act on the mimic's selection. The other choices go to the show, the
 * engine, a dialog or, as messages, the show's message handler.
 */
#include "kscore/windows/ChannelContextMenu.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/naming/NamePattern.h"
#include "kscore/model/AttributeTypes.h"
#include "kscore/model/IKSModel.h"
#include "kscore/windows/CopyAttributesDialog.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TWindow.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/ZAFMessageSender.h"

#include <string>
#include <vector>

namespace {

const ORX::String kCaption("Kestrane");
const ORX::String kRenamePrompt("Enter new channel name:");
constexpr DWORD kNameWidth = 64;
// The record of a message with one 32-bit unsigned field.
constexpr DWORD kUIntRecord = 0x1;
// With TPM_RETURNCMD the chosen id comes back as the result of TrackPopupMenu instead of as a
// WM_COMMAND to the owner, so the switch below can act on it directly. TPM_RIGHTBUTTON lets either
// mouse button pick an item.
constexpr UINT kTrackFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;

const OperatorWindowOpeners *OpenersOf(IKestraneDocument *show)
{
    // Null when the show does not offer the interface; callers then gray or skip what needs an
    // opener.
    COMPtr<IOperatorWindowSite> site = QueryAs<IOperatorWindowSite>(show);
    return site ? site->GetWindowOpeners() : nullptr;
}

HWND HandleOf(TWindow *window)
{
    return window ? window->GetHandle() : nullptr;
}

void SendToShow(IMessageHandler *show, DWORD message, const DWORD *channel)
{
    // The handler is null when the show does not take messages; the choice then does nothing.
    if (!show)
        return;
    ZAFMessageSender sender(show, false);
    if (channel)
    {
        BinStruct record(kUIntRecord);
        record.SetUInt32(0, *channel);
        sender.SendData(show, message, record, 0);
    }
    else
        sender.SendId(show, message, 0);
}

// The selected channels, in ascending order, take successive names of the pattern the user types.
void RenameSelectedChannels(IKestraneDocument *show, IChannelMimic *mimic, TWindow *parent)
{
    // The selection is read before the prompt opens, so the names go to the channels selected at
    // that moment. Nothing is asked when the mimic, the prompt or the selection cannot be had.
    const OperatorWindowOpeners *openers = OpenersOf(show);
    std::vector<DWORD> channels;
    if (!mimic || !openers || !openers->textPrompt || FAILED(mimic->GetSelectedChannels(&channels)))
        return;
    ORX::String text;
    if (openers->textPrompt(HandleOf(parent), kCaption, kRenamePrompt, text, kNameWidth, kNameWidth) != IDOK)
        return;
    NamePattern pattern(text);
    // A pattern that does not parse would name every channel after the text read before the fault.
    if (!pattern.IsValid())
    {
        ::MessageBox(HandleOf(parent), ORX::String("Error in format of name, ") + pattern.Error(), kCaption,
                     MB_OK);
        return;
    }
    // One name is made for each channel and the two lists match by position: with three channels
    // selected, Names(3) supplies the first, second and third channel's name.
    show->SetChannelNames(channels, pattern.Names(static_cast<DWORD>(channels.size())));
}

} // namespace

void ShowChannelContextMenu(IKestraneDocument *show, DWORD channel, TWindow *parent, int x, int y)
{
    if (!show)
        return;
    IChannelMimic *mimic = show->GetChannelMimic();
    LightingEngine *engine = show->GetLightingEngine();
    IChannelMap *map = show->GetChannelMap();
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(show);
    const OperatorWindowOpeners *openers = OpenersOf(show);

    const bool allocated = map && map->IsChannelAllocated(channel);
    const bool recordEnabled = engine && engine->Face().IsRecordEnabled(channel);
    const bool canPrompt = openers && openers->textPrompt;
    // A grayed item cannot be chosen, so the Add Fixtures case calls through openers without
    // testing it again. Enabling the item on any other condition would need a test there.
    const bool hasPalette = openers && openers->fixturePalette;

    using namespace ChannelMenuId;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, Properties, "Properties");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(hasPalette ? MF_STRING : MF_STRING | MF_GRAYED, AddFixtures, "Add Fixtures...");
    menu.AppendMenu(allocated ? MF_STRING : MF_STRING | MF_GRAYED, CopyAttributes, "Copy Attributes...");
    menu.AppendMenu(canPrompt ? MF_STRING : MF_STRING | MF_GRAYED, Rename, "Rename Channels...");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, RemDim, "Rem Dim");
    // The ids from SetTo0 to SetTo100 must stay consecutive, since the percentage is computed from
    // the id: id 6 gives (6 - 4) * 25, "Set to 50%".
    for (UINT id = SetTo0; id <= SetTo100; ++id)
        menu.AppendMenu(MF_STRING, id, ORX::String("Set to " + std::to_string((id - SetTo0) * 25) + "%"));
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, Home, "Home");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(recordEnabled ? MF_STRING | MF_CHECKED : MF_STRING, RecordEnabled, "Record Enabled");
    menu.AppendMenu(MF_STRING, SimpleChase, "Create Simple Chase...");

    const HWND owner = HandleOf(parent);
    // Zero comes back when the menu is dismissed. No item uses that id, so it reaches the default
    // case, whose range test rejects it.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kTrackFlags, TPoint(x, y), owner));
    // The window may have been closed from elsewhere while the menu was open, and the show with it.
    if (owner && !IsWindow(owner))
        return;

    // Both ranges exclude their end, so this covers one channel and its intensity alone. It has to
    // run before the switch: the rename reads the selection back from the mimic and would
    // otherwise miss the clicked channel.
    if (chosen != AddFixtures && mimic && channel < mimic->GetChannelCount())
        mimic->SelectRange(channel, channel + 1, kAttributeIntensity, kAttributeIntensity + 1, true);

    switch (chosen)
    {
    case Properties:
        show->ShowChannelProperties(HandleOf(parent), 0);
        break;
    case AddFixtures:
        // The pallete adds the lights of the type chosen from the clicked channel on.
        openers->fixturePalette(HandleOf(parent), show, ORX::String("Add"), true, false,
                                static_cast<LONG>(channel));
        break;
    case CopyAttributes:
        RunCopyAttributesDialog(channel, parent, show);
        break;
    case Rename:
        RenameSelectedChannels(show, mimic, parent);
        break;
    case RemDim:
        SendToShow(handler.get(), ChannelMenuMessage::RemDim, &channel);
        break;
    case Home:
        SendToShow(handler.get(), ChannelMenuMessage::HomeChannel, &channel);
        break;
    case SimpleChase:
        SendToShow(handler.get(), ChannelMenuMessage::CreateSimpleChase, nullptr);
        break;
    case RecordEnabled:
        // Inverts the state the check mark showed when the menu was built, not one read again
        // after the choice.
        if (engine)
            engine->Face().SetRecordEnabled(channel, recordEnabled ? 0 : 1);
        break;
    default:
        // The same formula as the labels above, so the two must change together: id 7 sets 75.
        if (chosen >= SetTo0 && chosen <= SetTo100 && mimic)
            mimic->SetToValue((chosen - SetTo0) * 25, false);
        break;
    }
}
