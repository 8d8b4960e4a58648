/*
 * Runs the context menu of a channel tag from building it to carrying out the choice.
 * ShowChannelTagMenu reads the tag's show and channel, tracks the menu and dispatches on the
 * returned id; moving and renaming ask for text through the show's window openers, while patching
 * goes to the lighting plan. A typed number passes CheckNewChannelNumber before the show is
 * changed. Channels are zero-based indices in the code and one-based numbers for the user.
 */
#include "kscore/plan/ChannelTagMenu.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/model/IKSModel.h"
#include "kscore/model/ILightingPlan.h"
#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/FixtureTags.h"
#include "platform/owl/ModalService.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/WindowHandles.h"
#include "zaf/client/BinStruct.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IMessage.h"

#include <algorithm>

namespace {
const char *const kCaption = "Kestrane";
// The channel numbers a move may give: the indices 0..512 that the channel map's search for a free
// channel runs over.
constexpr DWORD kLastChannelIndex = 512;
constexpr DWORD kRemDimMessage = 0x8011002C;
// The record of the message: one u32, the channel.
constexpr DWORD kUIntRecord = 0x1;
// TPM_RETURNCMD makes the tracking call return the chosen id, or 0 when the menu is dismissed,
// instead of sending a command to the owner.
constexpr UINT kTrackFlags = TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON;
constexpr DWORD kNumberWidth = 10;
constexpr DWORD kNameWidth = 32;

// Null when the show or its document class is missing, so callers test one pointer.
const OperatorWindowOpeners *OpenersOf(IKestraneDocument *show)
{
    IKestraneDocumentClass *showClass = show ? show->GetDocumentClass() : nullptr;
    return showClass ? showClass->GetWindowOpeners() : nullptr;
}

// Asks for text; false on Cancel or without a prompt to ask with.
bool Prompt(IKestraneDocument *show, HWND owner, const char *prompt, ORX::String &text, DWORD width)
{
    const OperatorWindowOpeners *openers = OpenersOf(show);
    if (!openers || !openers->textPrompt)
        return false;
    return openers->textPrompt(owner, ORX::String(kCaption), ORX::String(prompt), text, width,
                               kTextPromptLimit) == IDOK;
}

void AskAndMoveChannel(IKestraneDocument *show, DWORD channel, HWND owner)
{
    // Asks again after each refused number, with an empty field; a good number or Cancel ends the
    // loop. The show must not be null here.
    while (true)
    {
        ORX::String text;
        if (!Prompt(show, owner, "Enter new channel number (unused):", text, kNumberWidth))
            return;
        const NewChannelCheck check = CheckNewChannelNumber(text, show->GetChannelMap());
        if (check.ok)
        {
            // Takes the index, not the typed number: typing 12 moves the channel to index 11.
            show->MoveChannel(channel, check.index);
            return;
        }
        ::MessageBox(owner, ORX::String(check.message), ORX::String(kCaption), MB_OK);
    }
}

// Sends the channel as a one-field record to the show's own message handler; a show without that
// interface gets nothing.
void SendRemDim(IKestraneDocument *show, DWORD channel)
{
    COMPtr<IMessageHandler> handler = QueryAs<IMessageHandler>(show);
    if (!handler)
        return;
    ZAFMessageSender sender(handler.get(), false);
    BinStruct record(kUIntRecord);
    record.SetUInt32(0, channel);
    sender.SendData(handler.get(), kRemDimMessage, record, 0);
}
} // namespace

NewChannelCheck CheckNewChannelNumber(const ORX::String &text, IChannelMap *map)
{
    const std::u16string units(text.utf16());
    // An empty text passes this test, as all_of holds for no characters, and is refused by the
    // range check below.
    if (!std::all_of(units.begin(), units.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
        return {false, 0, "Invalid channel number"};
    // Digits only: more than a channel's few digits is out of range whatever they say.
    const std::u16string digits = units.substr(std::min(units.find_first_not_of(u'0'), units.size()));
    // Leading zeros are gone by now, so "0007" counts as one digit, and "000" leaves nothing and
    // is refused. At most four digits remain, so the sum below stays under 10000 and cannot
    // overflow.
    if (units.empty() || digits.empty() || digits.size() > 4)
        return {false, 0, "Channel number out of range"};
    DWORD number = 0;
    for (char16_t c : digits)
        number = number * 10 + static_cast<DWORD>(c - u'0');
    // The first digit is not zero, so number is at least 1 and the subtraction cannot wrap. "513"
    // gives index 512, the last one accepted; "514" gives 513 and is refused.
    const DWORD index = number - 1;
    if (index > kLastChannelIndex)
        return {false, 0, "Channel number out of range"};
    // Without a map the allocation test is skipped and a number in range is accepted.
    if (map && map->IsChannelAllocated(index))
        return {false, 0, "Channel number is already in use"};
    return {true, index, nullptr};
}

bool ShowChannelTagMenu(ChannelTag &tag, HWND owner, const TPoint &screen, Drawing *drawing)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(tag.Show());
    // Stays kNoIndex when the tag has no compartment to ask.
    DWORD channel = kNoIndex;
    if (tag.Compartment())
        tag.Compartment()->GetChannelNumber(&channel);

    using namespace ChannelTagMenuId;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, ChannelTagMenuId::MoveChannel, "Move/change Channel");
    menu.AppendMenu(MF_STRING, RenameChannel, "Rename Channel");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, Patch, "Patch Channels");
    menu.AppendMenu(MF_STRING, Unpatch, "Unpatch Channel");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, RemDim, "Rem. Dim");
    // Blocks in the menu's own message loop until the user chooses or dismisses it, so other
    // windows can act meanwhile.
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(kTrackFlags, screen, owner));
    // The plan may have been closed from elsewhere while the menu was open, and its drawing with it.
    if (owner && !IsWindow(owner))
        return true;
    if (show)
    {
        ILightingPlan *plan = show->GetLightingPlan();
        switch (chosen)
        {
        case ChannelTagMenuId::MoveChannel:
            AskAndMoveChannel(show.get(), channel, owner);
            break;
        // The prompt opens empty, not with the present name; Cancel leaves the name alone.
        case RenameChannel: {
            ORX::String name;
            if (Prompt(show.get(), owner, "Enter new channel name:", name, kNameWidth))
                show->SetChannelName(channel, name);
            break;
        }
        // Patch and Unpatch work on the plan's selection; the channel read from this tag is not
        // passed on.
        case Patch:
            if (plan)
                plan->PatchSelected();
            break;
        case Unpatch:
            if (plan)
                plan->UnpatchSelected();
            break;
        case RemDim:
            SendRemDim(show.get(), channel);
            break;
        default:
            break;
        }
    }
    // Reached after a dismissed menu or a cancelled prompt too, so the notification does not mean
    // that something changed.
    if (drawing)
        drawing->NotifyItemChanged(tag);
    return true;
}
