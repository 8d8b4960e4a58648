#pragma once
// The engine's text commands: "Go", "Hold" and "Back" for the cue list, "Q<number> Go" to jump to a cue,
// and channel expressions such as "1/10-5+12*75" that set channels' intensities. A line runs on the GUI
// thread (ExecuteCommand); other threads (the remote command server, a wing) post it (PostCommand) and it
// runs later from the GUI thread's event loop, the lines of one poster in the order posted.
//
// Posted lines wait in a bounded queue (PostedLines): a peer that floods the show loses lines, never its
// memory.
//
// Keywords ("Go", "Hold", "Back", the "Q" of a cue and its "Go") are matched one way: case does not count,
// nor do blanks around the line or between a cue number and its Go. A line that acts on nothing says so
// in a text (a level for no channel, a cue number without Go, no cue list), and a line the interpreter
// cannot take whole (a NUL inside it, more than PostedLines::kMaxLineBytes) is refused.

#include "kscore/engine/ICueCommands.h"
#include "kscore/engine/Mimic.h"
#include "kscore/engine/PostedLines.h"
#include "kscore/model/AttributeLevelList.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

#include <cstddef>
#include <functional>
#include <string>

// What the engine gives its command line.
struct TextCommandServices
{
    // The channels that expressions name: their count, which are allocated, their intensities' ids.
    IChannelMap *map = nullptr;
    // Runs a line's action and makes it undoable; its result is the line's.
    std::function<HRESULT(IAction *action)> execute;
    // The recorded lines, oldest first.
    IContainer *history = nullptr;
    // The mimic's undoable action that selects the listed intensities and sets their levels; null when it
    // makes none.
    std::function<COMPtr<IAction>(const AttributeLevelList &levels)> makeLevelsAction;
};

// The engine's levels action: the mimic's "Set selected mimic levels" (the listed attributes become the
// selection and fade to their levels over a second). The ids are looked up in the mimic's channel map
// when the line runs; ids it no longer has are skipped.
std::function<COMPtr<IAction>(const AttributeLevelList &levels)> MimicLevelsActions(Mimic &mimic);

class TextCommands
{
public:
    // On the GUI thread.
    explicit TextCommands(TextCommandServices services);
    TextCommands(const TextCommands &) = delete;
    TextCommands &operator=(const TextCommands &) = delete;
    ~TextCommands();

    // GUI thread: the cue list the cue words drive, kept with a reference; without one they do nothing.
    void SetCueCommands(ICueCommands *cues);

    // Why a line did nothing, as error gives it.
    static constexpr const char *kNoChannelText = "No channel to set";
    static constexpr const char *kNoLevelText = "No level given";
    static constexpr const char *kExpectedGoText = "Expected Go after the cue number";
    static constexpr const char *kNoCueNumberText = "Not a cue number";
    static constexpr const char *kNoCueListText = "No cue list";
    static constexpr const char *kNulText = "NUL inside the line";
    static constexpr const char *kTooLongText = "Line too long";

    // GUI thread: runs the line at once. A line that made an action is executed through the services and,
    // with record, joins the history once: S_OK. Cue words make none: S_FALSE with an empty error. A line
    // that acts on nothing makes none either: S_FALSE with the reason in error. A channel expression the
    // parser rejects, or a line refused whole, leaves the show as it was: E_INVALIDARG, with the parser's
    // error text or the refusal in error.
    HRESULT ExecuteCommand(const ORX::String &line, bool record, std::string *error = nullptr);
    // Any thread: queues the line for ExecuteCommand on the GUI thread. False when the queue is full: the
    // line is dropped and logged.
    bool PostCommand(const ORX::String &line, bool record);

    std::size_t DroppedLines() const { return mPosted.Dropped(); }
    // The show shuts down: posted lines still waiting never run, later posts are refused.
    void ClosePosting() { mPosted.Close(); }

private:
    // The line without its surrounding blanks, for cue words and "Q<number> Go"; false when it is neither.
    bool runCueCommand(const ORX::String &line, HRESULT &result, std::string &error);
    // The action of a channel expression, null when the line sets nothing; error says why: the parser's
    // text when it rejects the line (result E_INVALIDARG), else what was missing (S_FALSE).
    COMPtr<IAction> channelAction(const std::string &line, HRESULT &result, std::string &error);
    void record(const ORX::String &line);

    TextCommandServices mServices;
    COMPtr<ICueCommands> mCues;
    // Last: waiting lines are dropped before the services they would use go.
    PostedLines mPosted;
};
