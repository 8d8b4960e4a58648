/*
 * Runs the macro menu from both sides: commands write steps into a recording, and the step
 * handlers carry those steps out when a macro is played. A step command asks a dialog for its
 * data, packs it into a record and sends it marked RecordOnly; repeat blocks go straight to the
 * recorder instead. During playing, the same step ids come back through HandleMessage and the
 * event table, and the handlers steer the current player. mMacro holds the macro being recorded
 * from a successful start until the recording is stopped.
 */
#include "host/macros/MacroSystemUI.h"

#include "host/macros/MacroMsgFlags.h"
#include "host/macros/MacroPlayer.h"
#include "host/macros/MacroRepeatMessage.h"
#include "host/macros/RepeatNTermination.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/client/ShortcutKey.h"
#include "zaf/interfaces/IContainer.h"
#include "zaf/interfaces/IDocManager.h"
#include "zaf/interfaces/IDocView.h"
#include "zaf/interfaces/IMacro.h"
#include "zaf/interfaces/IRootDocument.h"
#include "zaf/interfaces/ZafIds.h"

namespace {
// The event table takes plain functions that supply an id. Making the index a template argument
// gives each command such a function, and the id is worked out when it is called, as the category
// is only known at run time.
template <WORD Index> DWORD *macroCommandId(DWORD *id)
{
    *id = MacroSystemUI::CommandMessageId(Index);
    return id;
}

// The menu of the commands, in creation order.
struct MenuCommand
{
    WORD index;
    const char *path;
};
// The two separators carry the index of a real command, Record and View, so an index is not unique
// in this table.
const MenuCommand kCommands[] = {
    {MacroCommand::Record, "Tools^WINDOW|Macros^MACRO|Start Recording"},
    {MacroCommand::Record, "Tools|Macros|-"},
    {MacroCommand::Message, "Tools|Macros|Message..."},
    {MacroCommand::PlaySound, "Tools|Macros|Play Sound..."},
    {MacroCommand::BeginRepeat, "Tools|Macros|Begin Repeat..."},
    {MacroCommand::EndRepeat, "Tools|Macros|End Repeat..."},
    {MacroCommand::Wait, "Tools|Macros|Wait..."},
    {MacroCommand::View, "Tools|Macros|-"},
    {MacroCommand::View, "Tools|Macros|Macro View..."},
};

constexpr DWORD kDefaultRepeatCount = 2;
} // namespace

WORD GetMacroMessageBase()
{
    // 0 means not known yet. A failed request is not remembered, so a later call asks the
    // framework again.
    static WORD base = 0;
    if (base == 0)
    {
        if (IDynamicIdFactory *ids = GetDynamicIdFactory())
        {
            WORD category = 0;
            if (SUCCEEDED(ids->GetId(&kMacroMessageFamily, &category)))
                base = category;
        }
    }
    return base;
}

// The menu commands pair a handler with a state entry that sets whether the menu item is enabled.
// The repeat step has no entry: HandleMessage takes it before the table is searched, because
// handlers called from here get unpacked values and not the message.
EventTableEntry MacroSystemUI::sEventTable[] = {
    EventTableHead(),
    CommandEntry<&MacroSystemUI::OnRecord>(&macroCommandId<MacroCommand::Record>),
    CommandStateEntry<&MacroSystemUI::OnUpdateRecord>(&macroCommandId<MacroCommand::Record>),
    CommandEntry<&MacroSystemUI::OnMessage>(&macroCommandId<MacroCommand::Message>),
    CommandStateEntry<&MacroSystemUI::OnUpdateWhileRecording>(&macroCommandId<MacroCommand::Message>),
    CommandEntry<&MacroSystemUI::OnPlaySound>(&macroCommandId<MacroCommand::PlaySound>),
    CommandStateEntry<&MacroSystemUI::OnUpdateWhileRecording>(&macroCommandId<MacroCommand::PlaySound>),
    CommandEntry<&MacroSystemUI::OnBeginRepeat>(&macroCommandId<MacroCommand::BeginRepeat>),
    CommandStateEntry<&MacroSystemUI::OnUpdateWhileRecording>(&macroCommandId<MacroCommand::BeginRepeat>),
    CommandEntry<&MacroSystemUI::OnEndRepeat>(&macroCommandId<MacroCommand::EndRepeat>),
    CommandStateEntry<&MacroSystemUI::OnUpdateWhileRecording>(&macroCommandId<MacroCommand::EndRepeat>),
    CommandEntry<&MacroSystemUI::OnWait>(&macroCommandId<MacroCommand::Wait>),
    CommandStateEntry<&MacroSystemUI::OnUpdateWhileRecording>(&macroCommandId<MacroCommand::Wait>),
    CommandEntry<&MacroSystemUI::OnViewMacro>(&macroCommandId<MacroCommand::View>),
    CommandStateEntry<&MacroSystemUI::OnUpdateViewMacro>(&macroCommandId<MacroCommand::View>),
    MessageEntry<&MacroSystemUI::OnWaitStep>(&FixedId<MacroStepId::Wait>),
    MessageEntry<&MacroSystemUI::OnMessageBoxStep>(&FixedId<MacroStepId::MessageBox>),
    MessageEntry<&MacroSystemUI::OnPlaySoundStep>(&FixedId<MacroStepId::PlaySound>),
    EventTableEnd(),
};

ZAFId MacroSystemUI::CommandMessageId(WORD index)
{
    // Category 0x0012 and index 5 give 0x00120005. The category is widened before the shift so
    // that its bits are not lost.
    return (static_cast<ZAFId>(GetMacroMessageBase()) << 16) | index;
}

MacroSystemUI::MacroSystemUI(IZAFApplication *application, MacroSystemServices services)
    : mApplication(application), mServices(std::move(services)),
      mCommands(&kMacroMessageFamily, static_cast<IZAFCommandHandler *>(this), nullptr)
{
    SetDiagnosticName("MacroSystemUI");
    // OnWaitStep calls localNow without testing it, so an empty clock has to be replaced here.
    if (!mServices.localNow)
        mServices.localNow = &CurrentLocalTime;
    for (const MenuCommand &entry : kCommands)
    {
        auto *command = new ZAFCommand(entry.index, ORX::String(entry.path), ShortcutKey(), nullptr, nullptr);
        // The list stores bare pointers and keeps nothing alive; they may be used only as long as
        // the commands themselves exist.
        mCommandList.push_back(command->GetCommand());
        mCommands.Add(command);
    }
}

MacroSystemUI::~MacroSystemUI() = default;

COMPtr<MacroSystemUI> MacroSystemUI::Create(IZAFApplication *application, MacroSystemServices services)
{
    // The pointer holds the object before join passes it to the application's chain, so references
    // taken and dropped there cannot destroy it halfway.
    COMPtr<MacroSystemUI> ui(new MacroSystemUI(application, std::move(services)));
    ui->join();
    return ui;
}

void MacroSystemUI::join()
{
    if (COMPtr<IMessageHandler> chain = QueryAs<IMessageHandler>(mApplication.get()))
        chain->AddHandler(static_cast<IMessageHandler *>(this));
    // If no recorder can be had, mRecorder stays null: recording() then answers false, and the
    // record and repeat commands do nothing.
    GetZAFClassObject(ZafClass::MacroRecorder, IMacroRecorder::iid, mRecorder.putVoid());
    COMPtr<IMessageHandler> recorder = QueryAs<IMessageHandler>(mRecorder.get());
    if (IMessageProcessor *processor = GetMessageProcessor(); processor && recorder)
        processor->AddProcessor(recorder.get());
}

void MacroSystemUI::Leave()
{
    if (IMessageHandler *chain = Parent())
        chain->RemoveHandler(static_cast<IMessageHandler *>(this));
}

LONG MacroSystemUI::HandleMessage(IMessage *message)
{
    ZAFId id = 0;
    // OnRepeatStep answers 0 when it has handed the block to a player, and the message ends here.
    // With any other answer the message goes on to the base class like every other message.
    if (message && ShouldHandle(message) && SUCCEEDED(message->GetId(&id)) && id == MacroStepId::Repeat &&
        OnRepeatStep(message) == 0)
        return 1;
    return ZAFEventHandler::HandleMessage(message);
}

HWND MacroSystemUI::parentWindow()
{
    // Asked for on first use and then kept; while the answer is null, each call asks again.
    if (!mParent && mApplication)
        mApplication->GetMainWindow(&mParent);
    return mParent;
}

COMPtr<IMacroPlayer> MacroSystemUI::player() const
{
    // The player that is sending a step right now comes first, so that a wait or stop acts on the
    // macro the step belongs to. The global player is used only when none is sending.
    if (MacroPlayer *sending = MacroPlayer::Sending())
        return COMPtr<IMacroPlayer>(sending);
    COMPtr<IMacroPlayer> global;
    GetZAFClassObject(ZafClass::MacroPlayer, IMacroPlayer::iid, global.putVoid());
    return global;
}

bool MacroSystemUI::recording() const
{
    // No recorder and a failed call both count as not recording.
    SHORT answer = 0;
    return mRecorder && SUCCEEDED(mRecorder->IsRecording(&answer)) && answer != 0;
}

HRESULT MacroSystemUI::sendStep(ZAFId id, const BinStruct &record)
{
    return SendData(Target(), id, record, MacroMsgFlag::RecordOnly);
}

COMPtr<IDocument> MacroSystemUI::activeShow() const
{
    COMPtr<IDocManager> documents;
    COMPtr<IDocument> active;
    // The test is against S_OK and not FAILED, so a success code that merely reports no active
    // document also gives null.
    if (!mApplication || FAILED(mApplication->GetDocManager(documents.put())) || !documents ||
        documents->GetActiveRootDocument(active.put()) != S_OK)
        return {};
    return active;
}

COMPtr<IContainer> MacroSystemUI::macroList() const
{
    COMPtr<IContainer> macros;
    if (COMPtr<IRootDocument> root = QueryAs<IRootDocument>(activeShow().get()))
        root->GetMacros(macros.put());
    return macros;
}

// Starts a recording, or ends the running one. Ending it goes in a fixed order: ask what to do
// with the macro, make sure there is a list to keep it in, and only then stop the recorder. Both
// early returns on the way leave the recorder running and mMacro in place, so the user can go on
// recording and try again.
void MacroSystemUI::OnRecord()
{
    if (!mRecorder)
        return;
    if (!recording())
    {
        COMPtr<IMacro> macro;
        if (IObjectFactory *factory = GetObjectFactory())
            factory->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
        COMPtr<IModifyMacro> modify = QueryAs<IModifyMacro>(macro.get());
        COMPtr<IMessageContainer> list = QueryAs<IMessageContainer>(macro.get());
        // The new macro must answer both interfaces: one takes the menu path, the other receives
        // the recorded steps.
        if (!modify || !list)
            return;
        // A macro that is kept without a dialog to name it still has this menu path.
        ORX::String menuPath("Macro|");
        modify->SetMenuPath(&menuPath);
        if (SUCCEEDED(mRecorder->StartRecording(list.get())))
        {
            // Set only after a successful start, so mMacro never names a macro whose recording
            // failed to begin.
            mMacro = macro;
            WriteDiagnosticLine("MacroSystemUI::OnRecord, recording");
        }
        return;
    }

    DWORD steps = 0;
    if (mMacro)
        mMacro->GetMessageCount(&steps);
    // A recording without steps is dropped without a question; the dialog appears only from one
    // step on.
    int result = NewMacroResult::Discard;
    if (steps > 0)
        result = mServices.dialogs ? mServices.dialogs->RunNewMacroDialog(parentWindow(), mMacro.get())
                                   : NewMacroResult::Ok;
    if (result == NewMacroResult::Cancel)
        return;
    // On Discard both pointers stay null, which skips the append and the modified flag below.
    COMPtr<IContainer> macros;
    COMPtr<IDocument> show;
    if (result == NewMacroResult::Ok)
    {
        show = activeShow();
        macros = macroList();
        if (!macros)
        {
            // Nowhere to keep the macro: the recording goes on, so nothing is lost.
            if (mServices.dialogs)
            {
                ORX::String caption;
                mApplication->GetName(&caption);
                mServices.dialogs->ShowMessageBox(
                    parentWindow(),
                    ORX::String("The macro can only be kept in an open show; the recording goes on."),
                    caption, MacroMessageIcon::Exclamation, false);
            }
            return;
        }
    }
    COMPtr<IMessageContainer> recorded;
    mRecorder->StopRecording(recorded.put());
    WriteDiagnosticLine("MacroSystemUI::OnRecord, stopped");
    // The macro is part of the show: closing it now asks whether to save.
    if (macros && mMacro && SUCCEEDED(macros->Append(mMacro.get())) && show)
        show->SetModified(TRUE);
    // RecordedMacro() answers null from here on, whether the macro was kept or not.
    mMacro.reset();
}

void MacroSystemUI::OnUpdateRecord(IZAFCommandEnabler *enabler)
{
    if (!enabler)
        return;
    enabler->SetText(recording() ? u"Stop Recording" : u"Start Recording");
    enabler->Enable(1);
}

void MacroSystemUI::OnUpdateWhileRecording(IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(recording() ? 1 : 0);
}

void MacroSystemUI::OnMessage()
{
    MacroMessageBoxData data;
    if (!mServices.dialogs || !mServices.dialogs->RunMessageDialog(parentWindow(), data))
        return;
    // The fields stand in the order of OnMessageBoxStep's parameters: text, icon, showCancel. A
    // change to one side needs the same change to the other, and MacroStepText reads the text from
    // field 0.
    BinStruct record(MacroStepRecord::MessageBox);
    record.SetString(0, data.text);
    record.SetUInt32(1, data.icon);
    record.SetUInt32(2, data.showCancel);
    sendStep(MacroStepId::MessageBox, record);
}

void MacroSystemUI::OnPlaySound()
{
    ORX::String path;
    // An empty path counts as a cancelled dialog, so no silent step gets recorded.
    if (!mServices.dialogs || !mServices.dialogs->RunSoundFileDialog(parentWindow(), path) || path.empty())
        return;
    BinStruct record(MacroStepRecord::PlaySound);
    record.SetString(0, path);
    sendStep(MacroStepId::PlaySound, record);
}

// Opens a block in the recorder instead of sending a step, since the repeat message is itself the
// container of the steps that follow. OnEndRepeat closes the block. The dialog starts from a count
// of 2.
void MacroSystemUI::OnBeginRepeat()
{
    DWORD count = kDefaultRepeatCount;
    if (!mRecorder || !mServices.dialogs || !mServices.dialogs->RunRepeatDialog(parentWindow(), count))
        return;
    COMPtr<IMessage> repeat;
    if (SUCCEEDED(MacroRepeatMessage::Create(count, repeat.put())))
        mRecorder->BeginBlock(repeat.get());
}

void MacroSystemUI::OnEndRepeat()
{
    if (mRecorder)
        mRecorder->EndBlock();
}

void MacroSystemUI::OnWait()
{
    MacroWaitData data;
    if (!mServices.dialogs || !mServices.dialogs->RunWaitDialog(parentWindow(), data))
        return;
    // Same order as OnWaitStep's parameters. MacroStepText depends on it too: it reads the seconds
    // from field 0 and the mode from field 2.
    BinStruct record(MacroStepRecord::Wait);
    record.SetDouble(0, data.seconds);
    record.SetDouble(1, data.secondComponent);
    record.SetUInt32(2, data.mode);
    record.SetUInt32(3, data.showDialog);
    sendStep(MacroStepId::Wait, record);
}

void MacroSystemUI::OnViewMacro()
{
    COMPtr<IDocument> show = activeShow();
    COMPtr<IContainer> macros = macroList();
    // Without an open show the entry is disabled and there is nothing to view.
    if (!macros)
        return;
    DWORD count = 0;
    macros->GetCount(&count);
    // Both vectors grow together and items that are not macros are skipped in both, so the index
    // ChooseMacro returns fits found even where it differs from the index in the show's list.
    std::vector<COMPtr<IMacro>> found;
    std::vector<ORX::String> names;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<IMacro> macro;
        if (FAILED(macros->GetItemAs(i, IMacro::iid, macro.putVoid())) || !macro)
            continue;
        ORX::String path;
        macro->GetMenuPath(&path);
        names.push_back(path);
        found.push_back(macro);
    }
    if (found.empty())
    {
        if (mServices.dialogs)
        {
            ORX::String caption;
            mApplication->GetName(&caption);
            mServices.dialogs->ShowMessageBox(parentWindow(), ORX::String("The show has no macros to view."),
                                              caption, MacroMessageIcon::Information, false);
        }
        return;
    }
    // A single macro opens without a question. With several and no dialogs to ask, -1 means
    // nothing is opened.
    int chosen = 0;
    if (found.size() > 1)
        chosen = mServices.dialogs ? mServices.dialogs->ChooseMacro(parentWindow(), names) : -1;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= found.size())
        return;
    IMacro *macro = found[static_cast<std::size_t>(chosen)].get();
    // A supplied viewMacro replaces the show's own macro view entirely; the code below is the
    // fallback.
    if (mServices.viewMacro)
    {
        mServices.viewMacro(show.get(), macro);
        return;
    }
    COMPtr<IDocView> view;
    if (show && show->CreateViewDefault(ZafClass::MacroView, view.put()) == S_OK && view)
    {
        if (COMPtr<IObjectView> shown = QueryAs<IObjectView>(view.get()))
            shown->SetObject(macro);
    }
}

void MacroSystemUI::OnUpdateViewMacro(IZAFCommandEnabler *enabler)
{
    if (enabler)
        enabler->Enable(macroList() ? 1 : 0);
}

// The plan is made from the clock at the moment the step is played, so a wait until a time of day
// depends on when the macro reaches it. The player does the waiting; this handler returns at once
// with the length and text handed over.
LONG MacroSystemUI::OnWaitStep(double seconds, double secondComponent, DWORD mode, DWORD showDialog)
{
    MacroWaitPlan plan = PlanMacroWait(MacroWaitData{seconds, secondComponent, mode, showDialog},
                                       mServices.localNow(), mServices.timeFormat);
    if (COMPtr<IMacroPlayer> playing = player())
        playing->Wait(plan.milliseconds, &plan.text);
    return 0;
}

LONG MacroSystemUI::OnMessageBoxStep(const ORX::String *text, DWORD icon, DWORD showCancel)
{
    if (!mServices.dialogs)
        return 0;
    ORX::String caption;
    if (mApplication)
        mApplication->GetName(&caption);
    const bool cancelled = mServices.dialogs->ShowMessageBox(parentWindow(), text ? *text : ORX::String(),
                                                             caption, icon, showCancel != 0);
    // Cancel ends the whole macro, not just this step. OK lets it go on.
    if (cancelled)
    {
        if (COMPtr<IMacroPlayer> playing = player())
            playing->Stop();
    }
    return 0;
}

LONG MacroSystemUI::OnPlaySoundStep(const ORX::String *path)
{
    if (mServices.playSound && path && !path->empty())
        mServices.playSound(*path);
    return 0;
}

// Plays the step's inner list under a condition made from its count. The count is read from the
// MacroRepeatMessage object itself, hence the cast; a message of another class, one without an
// inner list, or the lack of a player gives 1, and HandleMessage then passes the message on.
LONG MacroSystemUI::OnRepeatStep(IMessage *message)
{
    auto *repeat = dynamic_cast<MacroRepeatMessage *>(message);
    COMPtr<IMessageContainer> inner = QueryAs<IMessageContainer>(message);
    COMPtr<IMacroPlayer> playing = player();
    if (!repeat || !inner || !playing)
        return 1;
    // Each playing gets a new condition, so a repeat inside another repeat starts its count afresh
    // every time round.
    COMPtr<IMacroBlockTerminationCondition> condition(new RepeatNTermination(repeat->Count()));
    playing->PlayBlock(inner.get(), condition.get());
    return 0;
}
