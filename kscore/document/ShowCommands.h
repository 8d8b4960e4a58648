#pragma once
// The show document's event table: its commands (menu items, accelerators and hot keys of the show), the
// enabler of each, and the messages it handles (from its own commands, the operator windows, macros and
// remote lines). Commands that act on the cue list or the engine post a message with flags 0, whose
// handler does the work: so menu, panel and macro reach the same handler, and the macro recorder keeps
// each step. Prompts, questions and the dialogs and windows the commands open come from the window layer
// through the show's openers (OperatorWindows.h); without one a prompt is cancelled, a question answered
// No, and a command whose window the layer does not have is greyed.
//
// The show document offers its commands, their enablers and its messages to this table before its own
// handling. Every message handler answers 0 (consumed). GUI thread only.

#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/lib/util/CueNumber.h"
#include "platform/OrxString.h"
#include "zaf/client/ZAFEventHandlerBase.h"
#include "zaf/client/ZAFMessageSender.h"

class KestraneDocument;
struct IZAFCommandEnabler;

class ShowCommands final : public ZAFEventHandlerBase
{
    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandlerBase)

public:
    // The longest command line a remote server is sent: with CR LF and a terminating zero it fills the
    // sending client's 2048 bytes.
    static constexpr std::size_t kMaxServerCommandLength = 2045;
    // The program's name, the caption of every prompt and question.
    static constexpr const char *kCaption = "Kestrane";
    // Field widths of the prompts, in characters.
    static constexpr DWORD kNameWidth = 32;
    static constexpr DWORD kSubmasterEntryNameWidth = 12;
    static constexpr DWORD kCueNumberWidth = 5;
    static constexpr DWORD kToDoWidth = 128;
    // Answers of AskNewObjectName.
    static constexpr LONG kNameAccepted = 1;
    static constexpr LONG kNameCancelled = 2;

    explicit ShowCommands(KestraneDocument &show);
    ShowCommands(const ShowCommands &) = delete;
    ShowCommands &operator=(const ShowCommands &) = delete;
    ~ShowCommands() = default;

    // Asks "Name for new <type name>:" until the name has a visible character and no object of the
    // collection type has it: kNameAccepted with the name, kNameCancelled on Cancel or when the show's
    // registry has no name for the type.
    LONG AskNewObjectName(LONG type, ORX::String &name);
    // The prompt for a cue number: false on Cancel; a text that is no cue number gives the invalid number.
    bool AskCueNumber(const ORX::String &prompt, CueNumber &number);

private:
    // Commands.
    void OnWindowCommand(DWORD commandId);
    void OnNothing();
    void OnRenumberCues();
    void OnInterfaces();
    void OnMakeLive();
    void OnPostingCommand(DWORD commandId);
    void OnRecord();
    void OnReRecord();
    void OnRecordCopyCue();
    void OnLoadCue();
    void OnGotoCue();
    void OnVariables();
    void OnToDoItem();

    // Enablers.
    void EnableAlways(IZAFCommandEnabler *enabler);
    void EnableWindowCommand(DWORD commandId, IZAFCommandEnabler *enabler);
    void EnableWithCues(IZAFCommandEnabler *enabler);
    void EnableWindowWithCues(DWORD commandId, IZAFCommandEnabler *enabler);
    void EnableGo(IZAFCommandEnabler *enabler);
    void EnableReRecord(IZAFCommandEnabler *enabler);
    void EnableRecordCopyCue(IZAFCommandEnabler *enabler);
    void EnableVariables(IZAFCommandEnabler *enabler);

    // Messages.
    LONG OnGoMsg();
    LONG OnHoldMsg();
    LONG OnBackMsg();
    LONG OnNewSubmasterPageMsg();
    LONG OnNewPlotGroupMsg();
    LONG OnRecordSubmasterEntryMsg(const ORX::String &page, DWORD index, const ORX::String &name);
    LONG OnRecordSubmasterMsg(const ORX::String &page, DWORD index);
    LONG OnNewButtonPageMsg();
    LONG OnCreateSimpleChaseMsg();
    LONG OnLoadNextMsg();
    LONG OnLoadPreviousMsg();
    LONG OnLoadFirstMsg();
    LONG OnLoadLastMsg();
    LONG OnCutNextMsg();
    LONG OnCutPreviousMsg();
    LONG OnUnloadCueMsg();
    LONG OnExecuteCommandMsg(const ORX::String &line);
    LONG OnSetSelectedChannelsProfileMsg();
    LONG OnSendServerCommandMsg(const ORX::String &server, const ORX::String &command);

    // The command's number from its id.
    static WORD numberOf(DWORD commandId) { return static_cast<WORD>(commandId & 0xFFFF); }
    bool hasWindow(WORD command);
    bool hasCues();
    // Posts the message with the record and flags 0 to the show.
    void post(DWORD messageId, const BinStruct &record);
    // The window layer's question and prompt; a show without them answers No and Cancel.
    int ask(const ORX::String &text, UINT flags);
    int prompt(const ORX::String &text, ORX::String &value, DWORD width);
    void notice(const ORX::String &text);
    // Finds the first cue at or above the asked number; the cue count when there is none or the text was
    // no cue number.
    LONG askCueIndex(const char *prompt);

    KestraneDocument &mShow;
    ZAFMessageSender mSender;
};
