#pragma once
// The macro player plays message lists: it sends each step of a macro, in order, to its target
// message handler through the framework's message processor, in short time slices driven by its
// tick source, so that the user interface stays responsive while a long macro runs. Blocks nest on a
// stack and repeat under their termination conditions; macros started while one plays wait in a
// queue; waits are timed or wait on a condition; Esc stops playback.
//
// Slices: Play plays for up to 200 ms at once, each later tick for up to 100 ms; a slice also ends
// after a step with flag 0x80000 and when a step starts a wait. Between slices the tick source runs
// every 200 ms; during a timed wait its period is the wait's duration.

#include "host/macros/MacroPlayerSchedular.h"
#include "host/macros/QueueIUnknown.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFMessageSender.h"
#include "zaf/interfaces/IMacroPlayer.h"
#include "zaf/interfaces/IMacroPlayerProgress.h"

#include <memory>
#include <vector>

// Makes the progress display of a player the first time the player needs one; it may answer null
// (no display).
using MacroProgressFactory = std::function<COMPtr<IMacroPlayerProgress>(IMacroPlayer *player, HWND parent)>;

// What a player stands on. Empty members take the program's own: the Qt timer, the monotonic clock
// and the Esc-key watcher; no progress factory means no display.
struct MacroPlayerServices
{
    MacroTickSourceFactory ticks;
    MacroTickClock clock;
    EscapeKeyQuery escapePressed;
    MacroProgressFactory progress;
};

// One running list: the list, its termination condition (null: play once) and its enumerator
// (null when the condition did not let it start).
class MacroPlayerStackEntry
{
public:
    // Asks the condition whether to start; with no condition, or yes, the enumeration starts.
    MacroPlayerStackEntry(IMessageContainer *list, IMacroBlockTerminationCondition *condition);

    // The next step of the list with one reference; after the last step the condition decides
    // whether the list starts again. Null when the entry is done.
    COMPtr<IMessage> Next();

private:
    COMPtr<IMessageContainer> mList;
    COMPtr<IMacroBlockTerminationCondition> mCondition;
    COMPtr<IEnumMessages> mMessages;
};

// Answers IMacroPlayer, IZAFClassObject and IUnknown.
class MacroPlayer final : public ComObject<IMacroPlayer, IZAFClassObject>
{
public:
    static constexpr DWORD kIdleInterval = 200;
    static constexpr DWORD kFirstSlice = 200;
    static constexpr DWORD kTickSlice = 100;

    // The played messages go to the target (held with a reference). The tick source starts at once.
    MacroPlayer(HWND progressParent, IMessageHandler *target, MacroPlayerServices services = {});

    // IMacroPlayer
    HRESULT Play(IMessageContainer *messages, DWORD flags) override;
    HRESULT PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition) override;
    HRESULT IsPlaying(SHORT *playing) override;
    HRESULT Stop() override;
    HRESULT DetachTimer() override;
    // The condition must answer IMacroWaitCondition (E_NOINTERFACE otherwise).
    HRESULT WaitFor(IUnknown *condition) override;
    HRESULT Wait(DWORD milliseconds, IAutoORXString *text) override;
    HRESULT GetWaitProgress(double *percent) override;
    HRESULT EndWait() override;
    HRESULT LeaveBlock() override;

    // IZAFClassObject: class id 0x80000015, no category, "MacroPlayer".
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;

    // One tick of the tick source.
    void Tick();

    // The player whose step is being sent right now (the innermost one), or null. The host's own steps
    // (wait, repeat, message box) act on the player that plays them, which is not always the
    // process-wide one: a root document plays its macros with a player of its own.
    static MacroPlayer *Sending();

    bool Waiting() const { return mWaiting; }
    size_t StackDepth() const { return mStack.size(); }
    unsigned QueuedCount() const { return mQueue.Count(); }
    IMacroPlayerProgress *Progress() const { return mProgress.get(); }

private:
    ~MacroPlayer() override;

    void setInterval(DWORD milliseconds);
    void showProgress();
    void push(IMessageContainer *list, IMacroBlockTerminationCondition *condition);
    // Plays steps for up to the budget; nothing while a step is being sent.
    void playFor(DWORD budget);
    // Sends the next step; true when the slice must end after it.
    bool executeStep();
    COMPtr<IMessage> nextMessage();

    HWND mProgressParent;
    ZAFMessageSender mSender;
    MacroTickClock mClock;
    EscapeKeyQuery mEscapePressed;
    MacroProgressFactory mProgressFactory;
    COMQueue<IMessageContainer> mQueue;
    std::vector<std::unique_ptr<MacroPlayerStackEntry>> mStack;
    COMPtr<IMacroPlayerProgress> mProgress;
    COMPtr<IMacroWaitCondition> mWaitCondition;
    std::unique_ptr<IMacroTickSource> mTicks;
    DWORD mWaitDuration = 0;
    DWORD mWaitStart = 0;
    DWORD mWaitEnd = 0;
    bool mWaiting = false;
    bool mTimedWait = false;
    bool mInStep = false;
};

// The class object from which a root document makes a player of its own (class id 0x80000025).
class MacroPlayerClass final : public ComObject<IMacroPlayerClass, Also<IZAFClassObject>>
{
public:
    MacroPlayerClass(HWND progressParent, MacroPlayerServices services = {});

    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // A new player for the target, with one reference.
    HRESULT CreatePlayer(IMessageHandler *target, IMacroPlayer **out) override;

private:
    ~MacroPlayerClass() override = default;

    HWND mProgressParent;
    MacroPlayerServices mServices;
};

// Makes the process-wide player, which plays into the target (the application's message handler),
// and registers it with the object factory as the class object 0x80000015. Answers the factory's
// result; *out (may be null) receives the player with one reference on success.
HRESULT CreateMacroPlayer(IObjectFactory *factory, HWND owner, IMessageHandler *target, IMacroPlayer **out,
                          MacroPlayerServices services = {});
// Makes the player class object and registers it (class id 0x80000025).
HRESULT RegisterMacroPlayerClass(IObjectFactory *factory, HWND owner, MacroPlayerServices services = {});
