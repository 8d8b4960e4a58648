/*
 * Carries out a show's commands and messages and decides when the commands are enabled. A command
 * opens an operator window, acts on the show directly, or is turned into a message sent to the
 * show, so that a command and a message from elsewhere can end in the same handler. Handlers that
 * need a name or a yes ask for it first, then pass the result on in a second message or in an
 * action that the show executes. Dialogs are reached through the show's window openers, which may
 * be null; a question then counts as not answered.
 */
#include "kscore/document/ShowCommands.h"

#include "kscore/devices/RemoteControl.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/document/KestraneDocument.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/CheckedMessageEntry.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/naming/NameRules.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"

namespace {

// The window layer's message-box flags and answers.
constexpr UINT kYesNo = 0x4;
constexpr UINT kQuestionIcon = 0x20;
constexpr int kYes = 6;
// Compared for equality: another answer, such as the 2 that prompt gives when there is no text
// prompt, counts as cancelled.
constexpr int kPromptOk = 1;

// Collection types of the show's named-object registry.
constexpr LONG kEffectType = 2;
constexpr LONG kSubmasterPageType = 6;
constexpr LONG kPlotGroupType = 9;
constexpr LONG kButtonPageType = 11;

// A message handler answers 0 to consume its message.
constexpr LONG kHandled = 0;

// The table is static and takes getters, not values: the framework's command id is fetched through
// them, and numberOf leads from such an id back to the ShowCommand number.
template <WORD N> constexpr IdGetter Command = &KestraneDocumentCommandId<N>;
template <ShowMessage::Id Id> constexpr IdGetter Message = &KestraneDocumentMessageId<Id>;

} // namespace

// Command entries each followed by its enabler, in the order of the command numbers' table.
#define SHOW_WINDOW_COMMAND(n)                                                                               \
    CommandEntry<&ShowCommands::OnWindowCommand>(Command<n>),                                                \
        CommandStateEntry<&ShowCommands::EnableWindowCommand>(Command<n>)
// For commands that OnPostingCommand turns into a message. A number given to this macro also needs
// a case in that switch, or the command is enabled and does nothing.
#define SHOW_POSTING_COMMAND(n)                                                                              \
    CommandEntry<&ShowCommands::OnPostingCommand>(Command<n>),                                               \
        CommandStateEntry<&ShowCommands::EnableAlways>(Command<n>)

// A command whose condition differs from the macros' is written out as its own pair, such as Go,
// which posts like Hold but is enabled by EnableGo.
EventTableEntry ShowCommands::sEventTable[] = {
    EventTableHead(),
    CheckedMessageEntry<&ShowCommands::OnGoMsg>(Message<ShowMessage::Go>),
    CheckedMessageEntry<&ShowCommands::OnHoldMsg>(Message<ShowMessage::Hold>),
    CheckedMessageEntry<&ShowCommands::OnBackMsg>(Message<ShowMessage::Back>),
    CheckedMessageEntry<&ShowCommands::OnNewSubmasterPageMsg>(Message<ShowMessage::NewSubmasterPage>),
    CheckedMessageEntry<&ShowCommands::OnNewPlotGroupMsg>(Message<ShowMessage::NewPlotGroup>),
    CheckedMessageEntry<&ShowCommands::OnRecordSubmasterEntryMsg>(Message<ShowMessage::RecordSubmasterEntry>),
    CheckedMessageEntry<&ShowCommands::OnRecordSubmasterMsg>(Message<ShowMessage::RecordSubmaster>),
    CheckedMessageEntry<&ShowCommands::OnNewButtonPageMsg>(Message<ShowMessage::NewButtonPage>),
    CheckedMessageEntry<&ShowCommands::OnLoadNextMsg>(Message<ShowMessage::LoadNext>),
    CheckedMessageEntry<&ShowCommands::OnLoadPreviousMsg>(Message<ShowMessage::LoadPrevious>),
    CheckedMessageEntry<&ShowCommands::OnLoadFirstMsg>(Message<ShowMessage::LoadFirst>),
    CheckedMessageEntry<&ShowCommands::OnLoadLastMsg>(Message<ShowMessage::LoadLast>),
    CheckedMessageEntry<&ShowCommands::OnCutNextMsg>(Message<ShowMessage::CutNext>),
    CheckedMessageEntry<&ShowCommands::OnCutPreviousMsg>(Message<ShowMessage::CutPrevious>),
    CheckedMessageEntry<&ShowCommands::OnUnloadCueMsg>(Message<ShowMessage::UnloadCue>),
    CheckedMessageEntry<&ShowCommands::OnExecuteCommandMsg>(Message<ShowMessage::ExecuteCommand>),
    CheckedMessageEntry<&ShowCommands::OnSendServerCommandMsg>(Message<ShowMessage::SendServerCommand>),
    CheckedMessageEntry<&ShowCommands::OnCreateSimpleChaseMsg>(Message<ShowMessage::CreateSimpleChase>),
    CheckedMessageEntry<&ShowCommands::OnSetSelectedChannelsProfileMsg>(
        Message<ShowMessage::SetSelectedChannelsProfile>),

    SHOW_WINDOW_COMMAND(ShowCommand::ImportVardelle),
    SHOW_WINDOW_COMMAND(ShowCommand::ImportStrandFixtures),
    SHOW_WINDOW_COMMAND(ShowCommand::ImportFixtures),
    SHOW_WINDOW_COMMAND(ShowCommand::ShowProperties),
    CommandEntry<&ShowCommands::OnWindowCommand>(Command<ShowCommand::TransferToVardelle>),
    CommandStateEntry<&ShowCommands::EnableWindowWithCues>(Command<ShowCommand::TransferToVardelle>),
    SHOW_WINDOW_COMMAND(ShowCommand::ExportFixtureLibrary),
    SHOW_WINDOW_COMMAND(ShowCommand::ExportFixtureLibraryToCloud),
    SHOW_WINDOW_COMMAND(ShowCommand::ExportRadarAvivezFixtureLibrary),
    CommandEntry<&ShowCommands::OnRenumberCues>(Command<ShowCommand::RenumberCues>),
    CommandStateEntry<&ShowCommands::EnableWithCues>(Command<ShowCommand::RenumberCues>),
    CommandEntry<&ShowCommands::OnNothing>(Command<ShowCommand::Reserved15>),
    CommandStateEntry<&ShowCommands::EnableAlways>(Command<ShowCommand::Reserved15>),
    CommandEntry<&ShowCommands::OnNothing>(Command<ShowCommand::Reserved13>),
    CommandStateEntry<&ShowCommands::EnableAlways>(Command<ShowCommand::Reserved13>),
    CommandEntry<&ShowCommands::OnNothing>(Command<ShowCommand::Reserved14>),
    CommandStateEntry<&ShowCommands::EnableAlways>(Command<ShowCommand::Reserved14>),
    SHOW_WINDOW_COMMAND(ShowCommand::Positions),
    SHOW_WINDOW_COMMAND(ShowCommand::Modulators),
    SHOW_WINDOW_COMMAND(ShowCommand::Profiles),
    SHOW_WINDOW_COMMAND(ShowCommand::EventSources),
    SHOW_WINDOW_COMMAND(ShowCommand::Network),
    CommandEntry<&ShowCommands::OnMakeLive>(Command<ShowCommand::MakeLive>),
    CommandStateEntry<&ShowCommands::EnableAlways>(Command<ShowCommand::MakeLive>),
    SHOW_WINDOW_COMMAND(ShowCommand::RunShow),
    SHOW_WINDOW_COMMAND(ShowCommand::SetupMovers),
    SHOW_WINDOW_COMMAND(ShowCommand::Preferences),
    SHOW_WINDOW_COMMAND(ShowCommand::Patch),
    SHOW_WINDOW_COMMAND(ShowCommand::OrganizeChannels),
    CommandEntry<&ShowCommands::OnInterfaces>(Command<ShowCommand::Interfaces>),
    CommandStateEntry<&ShowCommands::EnableWindowCommand>(Command<ShowCommand::Interfaces>),
    CommandEntry<&ShowCommands::OnPostingCommand>(Command<ShowCommand::Go>),
    CommandStateEntry<&ShowCommands::EnableGo>(Command<ShowCommand::Go>),
    SHOW_POSTING_COMMAND(ShowCommand::Hold),
    SHOW_POSTING_COMMAND(ShowCommand::Back),
    CommandEntry<&ShowCommands::OnRecord>(Command<ShowCommand::Record>),
    CommandStateEntry<&ShowCommands::EnableAlways>(Command<ShowCommand::Record>),
    CommandEntry<&ShowCommands::OnReRecord>(Command<ShowCommand::ReRecord>),
    CommandStateEntry<&ShowCommands::EnableReRecord>(Command<ShowCommand::ReRecord>),
    CommandEntry<&ShowCommands::OnRecordCopyCue>(Command<ShowCommand::RecordCopyCue>),
    CommandStateEntry<&ShowCommands::EnableRecordCopyCue>(Command<ShowCommand::RecordCopyCue>),
    CommandEntry<&ShowCommands::OnLoadCue>(Command<ShowCommand::LoadCue>),
    CommandStateEntry<&ShowCommands::EnableWithCues>(Command<ShowCommand::LoadCue>),
    CommandEntry<&ShowCommands::OnGotoCue>(Command<ShowCommand::GotoCue>),
    CommandStateEntry<&ShowCommands::EnableWithCues>(Command<ShowCommand::GotoCue>),
    CommandEntry<&ShowCommands::OnPostingCommand>(Command<ShowCommand::Unload>),
    CommandStateEntry<&ShowCommands::EnableWithCues>(Command<ShowCommand::Unload>),
    SHOW_WINDOW_COMMAND(ShowCommand::LoadSubpage),
    SHOW_POSTING_COMMAND(ShowCommand::NewPlotGroup),
    SHOW_POSTING_COMMAND(ShowCommand::SelectNonZero),
    SHOW_POSTING_COMMAND(ShowCommand::UnselectAll),
    SHOW_POSTING_COMMAND(ShowCommand::HomeMovers),
    SHOW_POSTING_COMMAND(ShowCommand::Blackout),
    CommandEntry<&ShowCommands::OnVariables>(Command<ShowCommand::Variables>),
    CommandStateEntry<&ShowCommands::EnableVariables>(Command<ShowCommand::Variables>),
    SHOW_POSTING_COMMAND(ShowCommand::LoadNextCue),
    SHOW_POSTING_COMMAND(ShowCommand::LoadPreviousCue),
    SHOW_POSTING_COMMAND(ShowCommand::CutNextCue),
    SHOW_POSTING_COMMAND(ShowCommand::CutPreviousCue),
    SHOW_POSTING_COMMAND(ShowCommand::LoadFirstCue),
    SHOW_POSTING_COMMAND(ShowCommand::LoadLastCue),
    SHOW_WINDOW_COMMAND(ShowCommand::ChannelTest),
    SHOW_WINDOW_COMMAND(ShowCommand::CommandWindow),
    CommandEntry<&ShowCommands::OnToDoItem>(Command<ShowCommand::ToDoItem>),
    CommandStateEntry<&ShowCommands::EnableAlways>(Command<ShowCommand::ToDoItem>),
    SHOW_WINDOW_COMMAND(ShowCommand::Palletes),
    EventTableEnd(),
};

#undef SHOW_WINDOW_COMMAND
#undef SHOW_POSTING_COMMAND

// Only a reference is kept, so the show must outlive this object.
ShowCommands::ShowCommands(KestraneDocument &show) : mShow(show) {}

// Commands.

void ShowCommands::OnWindowCommand(DWORD commandId)
{
    // The openers are fetched anew on every use and both they and the single function may be null;
    // the command then does nothing. The window layer gets the ShowCommand number, not the
    // framework's id.
    const OperatorWindowOpeners *openers = mShow.GetWindowOpeners();
    if (openers && openers->showCommandWindow)
        openers->showCommandWindow(mShow.ParentWindow(), static_cast<IKestraneDocument *>(&mShow),
                                   numberOf(commandId));
}

// Takes the reserved commands, which stay enabled and have no effect.
void ShowCommands::OnNothing() {}

void ShowCommands::OnRenumberCues()
{
    // Protection is asked before the user is, so nobody confirms a renumbering that is then
    // refused.
    if (mShow.Protection().Refuses(ProtectedEdit::RenumberCues))
        return;
    // Without a window layer ask gives 0, which is not kYes, so the cues are not renumbered
    // unasked.
    if (ask(ORX::String("Renumber all the cues in the document? (Cue renumbering can be un-done with undo)"),
            kYesNo) != kYes)
        return;
    // The cue manager only makes the action; the show executes it. A null action means there is
    // nothing to run.
    if (COMPtr<IAction> renumber = mShow.CueManagerReference().MakeRenumberAllCuesAction())
        mShow.ExecuteAction(renumber.get());
}

void ShowCommands::OnInterfaces()
{
    // OnWindowCommand expects a framework id and applies numberOf to it, so the number is first
    // turned into its id.
    OnWindowCommand(GetKestraneDocumentCommandId(ShowCommand::Interfaces));
    // Whatever the dialog's answer: a show alone takes the interfaces it was given.
    if (KestraneDocument::LiveDocumentCount() == 1)
        mShow.MakeLive();
}

void ShowCommands::OnMakeLive()
{
    // Unlike OnInterfaces, this does not look at how many shows are open.
    mShow.MakeLive();
}

// Maps the command to its message and sends it with an empty record. The message handlers repeat
// none of the enablers' checks on flags or windows, so what they need they must test themselves.
void ShowCommands::OnPostingCommand(DWORD commandId)
{
    DWORD message = 0;
    switch (numberOf(commandId))
    {
    case ShowCommand::Go:
        message = ShowMessage::Go;
        break;
    case ShowCommand::Hold:
        message = ShowMessage::Hold;
        break;
    case ShowCommand::Back:
        message = ShowMessage::Back;
        break;
    // The unload goes through the message as well, so that OnUnloadCueMsg cuts the fader before
    // the cue manager unloads.
    case ShowCommand::Unload:
        message = ShowMessage::UnloadCue;
        break;
    case ShowCommand::NewPlotGroup:
        message = ShowMessage::NewPlotGroup;
        break;
    case ShowCommand::SelectNonZero:
        message = ShowMessage::SelectNonZero;
        break;
    case ShowCommand::UnselectAll:
        message = ShowMessage::UnselectAll;
        break;
    case ShowCommand::HomeMovers:
        message = ShowMessage::HomeMovers;
        break;
    case ShowCommand::Blackout:
        message = ShowMessage::Blackout;
        break;
    case ShowCommand::LoadNextCue:
        message = ShowMessage::LoadNext;
        break;
    case ShowCommand::LoadPreviousCue:
        message = ShowMessage::LoadPrevious;
        break;
    case ShowCommand::LoadFirstCue:
        message = ShowMessage::LoadFirst;
        break;
    case ShowCommand::LoadLastCue:
        message = ShowMessage::LoadLast;
        break;
    case ShowCommand::CutNextCue:
        message = ShowMessage::CutNext;
        break;
    case ShowCommand::CutPreviousCue:
        message = ShowMessage::CutPrevious;
        break;
    // Leaves before the post, so the initial 0 is never sent as a message id.
    default:
        return;
    }
    // These messages carry no values; those with a name or an index are built in the handlers
    // below.
    post(message, BinStruct(ShowRecordType::kNone));
}

void ShowCommands::OnRecord()
{
    mShow.Record();
}

void ShowCommands::OnReRecord()
{
    mShow.ReRecordLiveCue();
}

void ShowCommands::OnRecordCopyCue()
{
    mShow.RunRecordCopyCue();
}

void ShowCommands::OnLoadCue()
{
    // A cancelled prompt or an invalid number also arrives here as the count, so it needs no test
    // of its own.
    const LONG index = askCueIndex("Load Cue:");
    // The cue manager refuses the count, which no cue at or above the number gives.
    if (ICueManager *cues = mShow.GetCueManager())
        cues->LoadCue(index);
}

void ShowCommands::OnGotoCue()
{
    // Takes the index by the same rule as OnLoadCue: the first cue at or above the number, or the
    // count.
    const LONG index = askCueIndex("Goto Cue:");
    if (ICueManager *cues = mShow.GetCueManager())
        cues->GoToCue(index, false);
}

// Gives the index of the first cue at or above the number typed. With cues 1, 2 and 5, typing 2
// gives index 1, typing 3 gives index 2 (cue 5), and typing 9 gives 3, the count. Cancelling gives
// the count too.
LONG ShowCommands::askCueIndex(const char *promptText)
{
    ICueManager *cues = mShow.GetCueManager();
    const LONG count = static_cast<LONG>(mShow.CueManagerReference().GetCueCount());
    CueNumber number;
    // The order matters: without a cue manager the user is not prompted at all, and the number is
    // tested only once the prompt has filled it.
    if (!cues || !AskCueNumber(ORX::String(promptText), number) || !number.IsValid())
        return count;
    return cues->FindInsertIndex(number.value);
}

void ShowCommands::OnVariables()
{
    mShow.ShowVariables();
}

void ShowCommands::OnToDoItem()
{
    ORX::String text;
    // The item is added only after OK; a cancelled prompt leaves the list as it was.
    if (prompt(ORX::String("To do item: "), text, kToDoWidth) == kPromptOk)
        mShow.AddToDoItem(text);
}

// Enablers.

void ShowCommands::EnableAlways(IZAFCommandEnabler *enabler)
{
    enabler->Enable(1);
}

void ShowCommands::EnableWindowCommand(DWORD commandId, IZAFCommandEnabler *enabler)
{
    // A command is greyed out when the window layer has no window for its number, so that it
    // cannot be chosen without effect.
    enabler->Enable(hasWindow(numberOf(commandId)) ? 1 : 0);
}

void ShowCommands::EnableWithCues(IZAFCommandEnabler *enabler)
{
    enabler->Enable(hasCues() ? 1 : 0);
}

void ShowCommands::EnableWindowWithCues(DWORD commandId, IZAFCommandEnabler *enabler)
{
    // Both conditions are needed: the window must exist and there must be at least one cue to
    // transfer.
    enabler->Enable(hasCues() && hasWindow(numberOf(commandId)) ? 1 : 0);
}

void ShowCommands::EnableGo(IZAFCommandEnabler *enabler)
{
    ICueManager *cues = mShow.GetCueManager();
    // An index of -1 means that no cue is loaded. It is tested before the flag, so the flag is
    // asked only of a cue that is there.
    enabler->Enable(cues && cues->GetLoadedCueIndex() != -1 && cues->IsLoadedCueFlagged() ? 1 : 0);
}

void ShowCommands::EnableReRecord(IZAFCommandEnabler *enabler)
{
    ICueManager *cues = mShow.GetCueManager();
    // Re-recording needs a cue that is live; one that is merely loaded is not enough.
    enabler->Enable(cues && cues->GetLiveCueIndex() != -1 ? 1 : 0);
}

void ShowCommands::EnableRecordCopyCue(IZAFCommandEnabler *enabler)
{
    enabler->Enable(hasCues() && mShow.OffersRecordCopyCue() ? 1 : 0);
}

void ShowCommands::EnableVariables(IZAFCommandEnabler *enabler)
{
    const OperatorWindowOpeners *openers = mShow.GetWindowOpeners();
    // The variables viewer has an opener of its own, so hasWindow, which asks about numbered
    // command windows, is not used here.
    enabler->Enable(openers && openers->variablesViewer ? 1 : 0);
}

// Messages.

LONG ShowCommands::OnGoMsg()
{
    // Goes straight to the cue manager. EnableGo guards only the command, so a Go message from
    // elsewhere arrives here without its test for a loaded, flagged cue.
    if (ICueManager *cues = mShow.GetCueManager())
        cues->Go();
    return kHandled;
}

LONG ShowCommands::OnHoldMsg()
{
    if (ICueManager *cues = mShow.GetCueManager())
        cues->Hold();
    return kHandled;
}

LONG ShowCommands::OnBackMsg()
{
    if (ICueManager *cues = mShow.GetCueManager())
        cues->Back();
    return kHandled;
}

// Only asks for the name. The page is left to the CreateSubmasterPage message, which is sent with
// the name in field 0 once the name is accepted.
LONG ShowCommands::OnNewSubmasterPageMsg()
{
    ORX::String name;
    if (AskNewObjectName(kSubmasterPageType, name) != kNameAccepted)
        return kHandled;
    BinStruct record(ShowRecordType::kText);
    record.SetString(0, name);
    post(ShowMessage::CreateSubmasterPage, record);
    return kHandled;
}

// Works as for a submaster page, but the name is checked among the button pages and goes out with
// CreateButtonPage.
LONG ShowCommands::OnNewButtonPageMsg()
{
    ORX::String name;
    if (AskNewObjectName(kButtonPageType, name) != kNameAccepted)
        return kHandled;
    BinStruct record(ShowRecordType::kText);
    record.SetString(0, name);
    post(ShowMessage::CreateButtonPage, record);
    return kHandled;
}

LONG ShowCommands::OnNewPlotGroupMsg()
{
    ORX::String name;
    if (AskNewObjectName(kPlotGroupType, name) != kNameAccepted)
        return kHandled;
    // Only the name can cancel the group. Any answer but yes, also the 0 of a missing window
    // layer, still creates it, without levels.
    const bool withLevels =
        ask(ORX::String("Include levels with plot group?"), kYesNo | kQuestionIcon) == kYes;
    // Field 0 is the name and field 1 the levels flag as 1 or 0; the order has to fit the record
    // type, a text followed by an unsigned number.
    BinStruct record(ShowRecordType::kTextUInt);
    record.SetString(0, name);
    record.SetUInt32(1, withLevels ? 1 : 0);
    post(ShowMessage::CreatePlotGroup, record);
    return kHandled;
}

LONG ShowCommands::OnCreateSimpleChaseMsg()
{
    LightingEngine *engine = mShow.GetLightingEngine();
    ORX::String name;
    // The engine is tested first, so the user is not asked for a name that could not be used.
    if (!engine || AskNewObjectName(kEffectType, name) != kNameAccepted)
        return kHandled;
    // The chase is made from the engine's channel mimic. The edit only builds the action, and a
    // null one is not run.
    if (COMPtr<IAction> chase = engine->Edits().CreateSimpleChase(engine->Tree().GetMimic(), name))
        mShow.ExecuteAction(chase.get());
    return kHandled;
}

// The asking half of recording a submaster: it confirms an overwrite, asks for the name and sends
// RecordSubmasterEntry, whose handler below does the recording. Nothing has changed if the user
// backs out here.
LONG ShowCommands::OnRecordSubmasterMsg(const ORX::String &page, DWORD index)
{
    LightingEngine *engine = mShow.GetLightingEngine();
    if (!engine)
        return kHandled;
    if (!engine->Pages().IsSubmasterEntryEmpty(page, index))
    {
        // The index counts from 0 and the text from 1, so index 0 is shown as entry 1. Adding 1ull
        // widens the sum to 64 bits, so even index 4294967295 is shown as 4294967296 and not as 0.
        const ORX::String question = ORX::String("Submaster entry ") +
                                     ORX::String(std::to_string(index + 1ull)) + ORX::String(" on page: ") +
                                     page + ORX::String(" is not empty. Record over existing?");
        if (ask(question, kYesNo) != kYes)
            return kHandled;
    }
    // Asked with prompt and not with AskNewObjectName: an entry's name is not tested for being
    // unique or for having visible characters.
    ORX::String name;
    if (prompt(ORX::String("Name for new submaster entry:"), name, kSubmasterEntryNameWidth) != kPromptOk)
        return kHandled;
    // Page, index and name stand in the order in which OnRecordSubmasterEntryMsg takes them;
    // change both together.
    BinStruct record(ShowRecordType::kTextUIntText);
    record.SetString(0, page);
    record.SetUInt32(1, index);
    record.SetString(2, name);
    post(ShowMessage::RecordSubmasterEntry, record);
    return kHandled;
}

// Records without asking, since the message already holds the page, the index and the name. It
// builds a complete cue first and touches the page only through the action at the end, so every
// early return leaves the pages unchanged.
LONG ShowCommands::OnRecordSubmasterEntryMsg(const ORX::String &page, DWORD index, const ORX::String &name)
{
    LightingEngine *engine = mShow.GetLightingEngine();
    if (!engine)
        return kHandled;
    COMPtr<ICueClass> cueClass;
    if (IObjectFactory *factory = GetObjectFactory())
        factory->GetClassObject(SceneCueClass::SceneCueClassId(), ICueClass::iid, cueClass.putVoid());
    COMPtr<SceneCue> cue = SceneCue::Create(cueClass.get(), static_cast<IKestraneDocument *>(&mShow));
    COMPtr<IScene> scene = engine->Recorder().RecordScene(1);
    // Both must exist before the cue is given its scene; whichever one was made is released by its
    // COMPtr on return.
    if (!cue || !scene)
        return kHandled;
    cue->SetScene(scene.get());
    COMPtr<ICueInformation> information;
    // The entry's name is stored as the cue's notes. If the cue gives no information object, the
    // recording goes on without it.
    if (SUCCEEDED(cue->GetCueInformation(information.put())) && information)
        information->SetNotes(name);
    // The message names the page, so its index is looked up only now; a negative one means that no
    // page has this name, and nothing is recorded.
    const LONG pageIndex = engine->Pages().FindSubmasterPage(page);
    if (pageIndex < 0)
        return kHandled;
    // The action takes the entry before the page, the reverse of the message's order. Both are
    // LONG, so the compiler would not notice a swap.
    if (COMPtr<IAction> record = engine->Pages().CreateRecordSubMasterAction(
            static_cast<LONG>(index), pageIndex, static_cast<ISceneCue *>(cue.get())))
        mShow.ExecuteAction(record.get());
    return kHandled;
}

LONG ShowCommands::OnLoadNextMsg()
{
    ICueManager *cues = mShow.GetCueManager();
    if (!cues)
        return kHandled;
    const LONG loaded = cues->GetLoadedCueIndex();
    // With 5 cues, loaded index 3 loads 4, and 4 stays since 4 < 4 fails. With none loaded, -1
    // leads to cue 0. The count is made signed before 1 is taken off, so an empty list compares -1
    // < -1 and loads nothing.
    if (loaded < static_cast<LONG>(mShow.CueManagerReference().GetCueCount()) - 1)
        cues->LoadCue(loaded + 1);
    return kHandled;
}

LONG ShowCommands::OnLoadPreviousMsg()
{
    ICueManager *cues = mShow.GetCueManager();
    if (!cues)
        return kHandled;
    const LONG loaded = cues->GetLoadedCueIndex();
    // Neither the first cue (0) nor no loaded cue (-1) has one before it; both stay as they are,
    // without wrapping to the end of the list.
    if (loaded > 0)
        cues->LoadCue(loaded - 1);
    return kHandled;
}

LONG ShowCommands::OnLoadFirstMsg()
{
    // Index 0 exists only when there are cues, hence the second test.
    if (ICueManager *cues = mShow.GetCueManager(); cues && hasCues())
        cues->LoadCue(0);
    return kHandled;
}

LONG ShowCommands::OnLoadLastMsg()
{
    // The test for cues keeps an empty list from asking for index -1; with 5 cues index 4 is
    // loaded.
    if (ICueManager *cues = mShow.GetCueManager(); cues && hasCues())
        cues->LoadCue(static_cast<LONG>(mShow.CueManagerReference().GetCueCount()) - 1);
    return kHandled;
}

LONG ShowCommands::OnCutNextMsg()
{
    if (ICueManager *cues = mShow.GetCueManager())
        cues->CutNext();
    return kHandled;
}

LONG ShowCommands::OnCutPreviousMsg()
{
    if (ICueManager *cues = mShow.GetCueManager())
        cues->CutPrevious();
    return kHandled;
}

LONG ShowCommands::OnUnloadCueMsg()
{
    // The fader is cut before the cue manager unloads. A show without a fader skips the cut but
    // still unloads its cue.
    if (ISceneFader *fader = mShow.GetSceneFader())
        fader->Cut();
    mShow.CueManagerReference().Unload();
    return kHandled;
}

LONG ShowCommands::OnExecuteCommandMsg(const ORX::String &line)
{
    // ExecuteCommand takes a pointer to a string it may write to, so it gets a copy and the
    // message's line stays unchanged.
    ORX::String text = line;
    if (IChannelMimic *mimic = mShow.GetChannelMimic())
        mimic->ExecuteCommand(&text, 0);
    return kHandled;
}

LONG ShowCommands::OnSetSelectedChannelsProfileMsg()
{
    mShow.EngineEdits().SetSelectionToCurrentProfile();
    return kHandled;
}

// Sends the command only after three tests: its length, the server's name in the remote control's
// map, and the address against the allowed peers. An unknown server ends it without a line in the
// diagnostics; the other two refusals write one.
LONG ShowCommands::OnSendServerCommandMsg(const ORX::String &server, const ORX::String &command)
{
    // A command of exactly kMaxServerCommandLength characters still passes.
    if (command.length() > kMaxServerCommandLength)
    {
        WriteDiagnosticLine("Send Server Command: the command for \"", server.narrow(), "\" has ",
                            std::to_string(command.length()), " characters, more than ",
                            std::to_string(kMaxServerCommandLength), ": not sent");
        return kHandled;
    }
    IKestraneDocumentClass *showClass = mShow.GetDocumentClass();
    RemoteControl *remote = showClass ? showClass->GetRemoteControl() : nullptr;
    SocketAddress address;
    // FindServer fills the address, so the allow list below may be asked only after it has
    // succeeded. A show without a document class has no remote control and stops here too.
    if (!remote || !remote->Map().FindServer(server, address))
        return kHandled;
    // Being in the map is not enough: the list is checked again for each command, on the address
    // that the name led to.
    if (!remote->Servers().Settings().AllowList().Allows(address.ip))
    {
        WriteDiagnosticLine("Send Server Command: the server \"", server.narrow(),
                            "\" is not admitted by the allowed peers: not sent");
        return kHandled;
    }
    remote->Sender().Send(address, command);
    return kHandled;
}

// Prompts.

LONG ShowCommands::AskNewObjectName(LONG type, ORX::String &name)
{
    ORX::String typeName;
    // A type that the registry cannot name counts as cancelled before any prompt appears.
    if (!mShow.Objects().GetTypeName(type, &typeName))
        return kNameCancelled;
    const ORX::String question = ORX::String("Name for new ") + typeName + ORX::String(":");
    for (;;)
    {
        // This is the way out of the loop when there is no text prompt: prompt then gives 2 on the
        // first round.
        if (prompt(question, name, kNameWidth) != kPromptOk)
            return kNameCancelled;
        // A blank name is refused first, so the registry is asked only about names that can be
        // seen. Uniqueness is tested within the type passed in.
        if (!HasVisibleCharacter(name))
            notice(ORX::String(kNameWithoutVisibleCharacters));
        else if (mShow.Objects().IsNameUnique(type, name))
            return kNameAccepted;
        else
            notice(ORX::String("This name cannot be used because a ") + typeName +
                   ORX::String(" already exists with this name"));
    }
}

// True means only that the user pressed OK. The text may still be no cue number, so the caller has
// to test IsValid; after a cancel the number is left as it was.
bool ShowCommands::AskCueNumber(const ORX::String &promptText, CueNumber &number)
{
    ORX::String text;
    if (prompt(promptText, text, kCueNumberWidth) != kPromptOk)
        return false;
    number = CueNumber(text);
    return true;
}

bool ShowCommands::hasWindow(WORD command)
{
    const OperatorWindowOpeners *openers = mShow.GetWindowOpeners();
    // Both functions are required: one tells whether the window exists, the other opens it, and
    // OnWindowCommand could do nothing without the second.
    return openers && openers->showCommandWindow && openers->hasShowCommandWindow &&
           openers->hasShowCommandWindow(command);
}

bool ShowCommands::hasCues()
{
    return mShow.CueManagerReference().GetCueCount() > 0;
}

void ShowCommands::post(DWORD messageId, const BinStruct &record)
{
    // The cast picks the interface through which the show is asked for its message handler, the
    // same one that the window layer is given.
    COMPtr<IMessageHandler> show = QueryAs<IMessageHandler>(static_cast<IKestraneDocument *>(&mShow));
    mSender.SendData(show.get(), messageId, record, 0);
}

int ShowCommands::ask(const ORX::String &text, UINT flags)
{
    const OperatorWindowOpeners *openers = mShow.GetWindowOpeners();
    // Without a window layer the answer is 0, which equals no button tested here, so callers must
    // compare with kYes and not test for a refusal.
    return openers && openers->ask ? openers->ask(mShow.ParentWindow(), text, flags) : 0;
}

int ShowCommands::prompt(const ORX::String &text, ORX::String &value, DWORD width)
{
    const OperatorWindowOpeners *openers = mShow.GetWindowOpeners();
    // Anything but kPromptOk would do; the value is left untouched and callers treat it as
    // cancelled.
    if (!openers || !openers->textPrompt)
        return 2;
    return openers->textPrompt(mShow.ParentWindow(), ORX::String(kCaption), text, value, width,
                               kTextPromptLimit);
}

void ShowCommands::notice(const ORX::String &text)
{
    // A notice needs no answer, so without a window layer it is simply dropped.
    const OperatorWindowOpeners *openers = mShow.GetWindowOpeners();
    if (openers && openers->notice)
        openers->notice(mShow.ParentWindow(), text);
}
