/*
 * Plays lists of messages from a stack of running lists, taking the next step from the list on
 * top. Play starts a list and runs a first slice at once; after that Tick carries the work: it
 * handles Esc and a pending wait, then calls playFor, which sends step after step until the budget
 * is spent, a step ends the slice or a wait begins. PlayBlock, LeaveBlock, Wait and WaitFor play
 * nothing themselves: a step calls them while it is being sent, and the running loop acts on the
 * changed stack and wait fields afterwards. mInStep keeps a nested call from starting a second
 * loop.
 */
#include "host/macros/MacroPlayer.h"

#include "host/macros/MacroMsgFlags.h"

#include <utility>

namespace {
constexpr DWORD kAskStart = 1;
constexpr DWORD kAskAgain = 0;
// The longest wait the tick source can time: its stop value is one more.
constexpr DWORD kLongestWait = IMacroTickSource::kStopped - 1;

// True when the tick count now lies after the mark, across the 32-bit wrap.
bool isAfter(DWORD now, DWORD mark)
{
    // The unsigned difference wraps and its sign then tells the order: now 0x10 and mark
    // 0xFFFFFFF0 give 0x20, so now is later. This holds while the two lie less than 2^31 ms apart.
    return static_cast<LONG>(now - mark) > 0;
}

// GUI thread only, as every player.
MacroPlayer *sSending = nullptr;

} // namespace

MacroPlayerStackEntry::MacroPlayerStackEntry(IMessageContainer *list,
                                             IMacroBlockTerminationCondition *condition)
    : mList(list), mCondition(condition)
{
    // Without a condition the list plays. A condition that fails counts as a no.
    SHORT play = -1;
    if (mCondition && FAILED(mCondition->ShouldPlay(kAskStart, &play)))
        play = 0;
    if (play)
        mList->EnumMessages(mMessages.put());
}

COMPtr<IMessage> MacroPlayerStackEntry::Next()
{
    // Each round is one pass over the list. A list of two steps whose condition says yes to the
    // start and to one repeat yields four steps, then null. A failing enumerator counts as the end
    // of the pass.
    for (;;)
    {
        if (mMessages)
        {
            COMPtr<IMessage> message;
            ULONG fetched = 0;
            if (mMessages->Next(1, message.put(), &fetched) == S_OK && fetched == 1 && message)
                return message;
        }
        SHORT again = 0;
        if (!mCondition || FAILED(mCondition->ShouldPlay(kAskAgain, &again)) || !again)
            return {};
        mList->EnumMessages(mMessages.put());
    }
}

MacroPlayer::MacroPlayer(HWND progressParent, IMessageHandler *target, MacroPlayerServices services)
    : mProgressParent(progressParent), mSender(target, true),
      mClock(services.clock ? std::move(services.clock) : MacroTickClock(&MacroTickCount)),
      mEscapePressed(services.escapePressed ? std::move(services.escapePressed)
                                            : EscapeKeyQuery(&QueryEscapeKey)),
      mProgressFactory(std::move(services.progress))
{
    // The function holds a bare pointer: a counted reference would form a cycle, as the player
    // owns the tick source, and the player would never be destroyed.
    MacroTickFunction tick = [this] { Tick(); };
    mTicks = services.ticks ? services.ticks(std::move(tick)) : MakeMacroPlayerSchedular(std::move(tick));
    setInterval(kIdleInterval);
}

MacroPlayer::~MacroPlayer()
{
    // The ticks go first, so that none can reach a player whose lists are already gone.
    mTicks.reset();
    mStack.clear();
    mQueue.Clear();
}

void MacroPlayer::setInterval(DWORD milliseconds)
{
    if (mTicks)
        mTicks->SetInterval(milliseconds);
}

void MacroPlayer::showProgress()
{
    if (!mProgress && mProgressFactory)
        mProgress = mProgressFactory(this, mProgressParent);
}

void MacroPlayer::push(IMessageContainer *list, IMacroBlockTerminationCondition *condition)
{
    mStack.push_back(std::make_unique<MacroPlayerStackEntry>(list, condition));
}

HRESULT MacroPlayer::Play(IMessageContainer *messages, DWORD flags)
{
    if (!messages)
        return E_POINTER;
    if (!mStack.empty())
    {
        // Tested before Interrupt, so a call with both flags is refused and the running macro goes
        // on.
        if (flags & MacroPlayFlag::RefuseWhenBusy)
            return E_FAIL;
        if (!(flags & MacroPlayFlag::Interrupt))
        {
            messages->AddRef();
            mQueue.Push(messages);
            return S_OK;
        }
        // Interrupting also cancels a pending wait and drops the macros that were queued.
        Stop();
    }
    COMPtr<IMacroPlayer> self(this);
    // A wait flag left set would end the first slice after a single step.
    mWaiting = false;
    push(messages, nullptr);
    // A macro that ends within this slice without waiting never shows a display. Called from
    // inside a step, playFor returns at once and the loop already running takes up the new list.
    playFor(kFirstSlice);
    if (!mStack.empty())
        showProgress();
    return S_OK;
}

HRESULT MacroPlayer::PlayBlock(IMessageContainer *messages, IMacroBlockTerminationCondition *condition)
{
    if (!messages)
        return E_POINTER;
    // Only pushes: when a step calls this, the loop that sent the step finds the inner list on top
    // and plays it next. The outer list keeps its place in its own enumerator.
    push(messages, condition);
    return S_OK;
}

HRESULT MacroPlayer::IsPlaying(SHORT *playing)
{
    if (!playing)
        return E_POINTER;
    *playing = mStack.empty() ? 0 : -1;
    return S_OK;
}

HRESULT MacroPlayer::Stop()
{
    // Clearing the stack or closing the display may drop the last outside reference, and the
    // members are still used below.
    COMPtr<IMacroPlayer> self(this);
    mStack.clear();
    // Taken out first: closing the display may call Stop again.
    COMPtr<IMacroPlayerProgress> progress = std::move(mProgress);
    if (progress)
        progress->CloseProgress();
    // Moved out before the call, so that a nested Stop or EndWait does not cancel the same
    // condition twice.
    if (COMPtr<IMacroWaitCondition> condition = std::move(mWaitCondition))
        condition->CancelWait();
    mWaiting = false;
    mTimedWait = false;
    mQueue.Clear();
    return S_OK;
}

HRESULT MacroPlayer::DetachTimer()
{
    // From here on setInterval does nothing, and playback advances only in the slice that Play
    // runs itself.
    mTicks.reset();
    return S_OK;
}

HRESULT MacroPlayer::WaitFor(IUnknown *condition)
{
    if (!condition)
        return E_POINTER;
    COMPtr<IMacroWaitCondition> waitCondition = QueryAs<IMacroWaitCondition>(condition);
    if (!waitCondition)
        return E_NOINTERFACE;
    mWaitCondition = waitCondition;
    ORX::String text;
    waitCondition->GetWaitText(&text);
    showProgress();
    if (mProgress)
        mProgress->ShowWait(0, &text);
    DWORD flags = 0;
    waitCondition->GetWaitFlags(&flags);
    // A condition that is not polled gets no ticks at all, so playback goes on only when EndWait
    // is called, which starts the ticks again.
    if (!(flags & kMacroWaitPolled))
        setInterval(IMacroTickSource::kStopped);
    mTimedWait = false;
    mWaiting = true;
    return S_OK;
}

HRESULT MacroPlayer::Wait(DWORD milliseconds, IAutoORXString *text)
{
    // A wait of 0xFFFFFFFF would equal kStopped and switch the ticks off, so it is cut to
    // 0xFFFFFFFE.
    const DWORD duration = milliseconds > kLongestWait ? kLongestWait : milliseconds;
    mWaiting = true;
    mTimedWait = true;
    setInterval(duration);
    showProgress();
    if (mProgress)
    {
        ORX::String shown = text ? *text : ORX::String();
        mProgress->ShowWait(-1, &shown);
    }
    // The start is read after the display is up, so making the display takes nothing from the
    // wait. The timer was started earlier and may therefore tick before mWaitEnd, which Tick
    // allows for.
    mWaitDuration = duration;
    mWaitStart = mClock();
    mWaitEnd = mWaitStart + duration;
    return S_OK;
}

HRESULT MacroPlayer::GetWaitProgress(double *percent)
{
    if (!percent)
        return E_POINTER;
    const DWORD elapsed = mClock() - mWaitStart;
    // The first test avoids a division by zero, the second caps late queries at 100. With a
    // duration of 4000 and 1000 elapsed the answer is 25.
    if (mWaitDuration == 0 || elapsed >= mWaitDuration)
        *percent = 100.0;
    else
        *percent = static_cast<double>(elapsed) / mWaitDuration * 100.0;
    return S_OK;
}

HRESULT MacroPlayer::EndWait()
{
    // The condition is cancelled even when it has just reported that it no longer waits, so
    // CancelWait must cope with a finished wait.
    if (COMPtr<IMacroWaitCondition> condition = std::move(mWaitCondition))
        condition->CancelWait();
    if (mProgress)
        mProgress->EndWaitDisplay();
    setInterval(kIdleInterval);
    mWaiting = false;
    mTimedWait = false;
    return S_OK;
}

HRESULT MacroPlayer::LeaveBlock()
{
    // Drops the innermost running list with its remaining steps and repeats; the list below goes
    // on. On the last entry this ends the macro.
    if (!mStack.empty())
        mStack.pop_back();
    return S_OK;
}

HRESULT MacroPlayer::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::MacroPlayer;
    return S_OK;
}

HRESULT MacroPlayer::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT MacroPlayer::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("MacroPlayer");
    return S_OK;
}

void MacroPlayer::Tick()
{
    COMPtr<IMacroPlayer> self(this);
    // After this Stop no wait is pending and the stack is empty, so the rest of the tick plays
    // nothing.
    if (mEscapePressed())
        Stop();
    if (mWaiting)
    {
        if (mWaitCondition && mWaitCondition->IsStillWaiting() != 0)
            return;
        // A timer may tick before the wait's end: the rest of the wait is timed again.
        if (mTimedWait && !mWaitCondition && isAfter(mWaitEnd, mClock()))
        {
            setInterval(mWaitEnd - mClock());
            return;
        }
        // The wait is over and playback resumes in this same tick.
        EndWait();
    }
    if (mStack.empty())
    {
        if (mProgress)
            Stop();
        return;
    }
    playFor(kTickSlice);
}

void MacroPlayer::playFor(DWORD budget)
{
    // A step may run an event loop of its own, for example for a message box, so ticks can arrive
    // while it is being sent.
    if (mInStep)
        return;
    COMPtr<IMacroPlayer> self(this);
    // The deadline is checked between steps and never cuts one short. With a budget of 100 from
    // 5000, a step begun at 5090 that takes 50 ms still finishes, and the slice ends at 5140.
    const DWORD deadline = mClock() + budget;
    for (;;)
    {
        if (mStack.empty())
        {
            if (mQueue.IsEmpty())
            {
                Stop();
                return;
            }
            // Pushed before it is popped, so that the new entry holds its own reference when the
            // queue lets go.
            push(mQueue.Front(), nullptr);
            mQueue.PopFront();
        }
        if (isAfter(mClock(), deadline))
        {
            // Stop leaves the tick period as it was, so a period from a wait that was cut off may
            // still be set here.
            setInterval(kIdleInterval);
            return;
        }
        if (executeStep())
        {
            setInterval(kIdleInterval);
            return;
        }
        // The period is left alone, because the step that began the wait has set the one it needs.
        if (mWaiting)
            return;
    }
}

bool MacroPlayer::executeStep()
{
    if (mStack.empty())
        return false;
    if (mProgress)
        mProgress->StepBegins();
    // Set before the next message is fetched, since that may run a condition's ShouldPlay.
    mInStep = true;
    COMPtr<IMessage> message = nextMessage();
    if (!message)
    {
        mInStep = false;
        return false;
    }
    message->SetSender(nullptr);
    DWORD flags = 0;
    message->GetFlags(&flags);
    // Saved and put back because a step can make another player send: while player A sends a step
    // that plays B, Sending answers A, then B, then A again.
    MacroPlayer *const outer = std::exchange(sSending, this);
    mSender.Send(mSender.Target(), message.get());
    sSending = outer;
    mInStep = false;
    // An entry stays on the stack until a later fetch finds it finished, so an empty stack here
    // means that the step itself stopped the player or left the last list.
    if (mStack.empty())
        return true;
    return (flags & MacroMsgFlag::EndsSlice) != 0;
}

MacroPlayer *MacroPlayer::Sending()
{
    return sSending;
}

COMPtr<IMessage> MacroPlayer::nextMessage()
{
    // A finished list is popped and the one below continues behind the step that opened it.
    while (!mStack.empty())
    {
        if (COMPtr<IMessage> message = mStack.back()->Next())
            return message;
        mStack.pop_back();
    }
    return {};
}

MacroPlayerClass::MacroPlayerClass(HWND progressParent, MacroPlayerServices services)
    : mProgressParent(progressParent), mServices(std::move(services))
{
}

HRESULT MacroPlayerClass::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = ZafClass::MacroPlayerClass;
    return S_OK;
}

HRESULT MacroPlayerClass::GetCategory(const GUID **category)
{
    if (!category)
        return E_POINTER;
    *category = nullptr;
    return S_OK;
}

HRESULT MacroPlayerClass::GetClassName(ORX::String *name)
{
    if (!name)
        return E_POINTER;
    *name = ORX::String("MacroPlayerClass");
    return S_OK;
}

// The services are copied, so one class object can make several players.
HRESULT MacroPlayerClass::CreatePlayer(IMessageHandler *target, IMacroPlayer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IMacroPlayer>(new MacroPlayer(mProgressParent, target, mServices)).detach();
    return S_OK;
}

HRESULT CreateMacroPlayer(IObjectFactory *factory, HWND owner, IMessageHandler *target, IMacroPlayer **out,
                          MacroPlayerServices services)
{
    if (out)
        *out = nullptr;
    if (!factory)
        return E_POINTER;
    COMPtr<IMacroPlayer> player(new MacroPlayer(owner, target, std::move(services)));
    COMPtr<IZAFClassObject> classObject = QueryAs<IZAFClassObject>(player.get());
    // If registration fails, the local reference is released on return and *out stays null.
    const HRESULT hr = factory->RegisterClassObject(classObject.get());
    if (SUCCEEDED(hr) && out)
        *out = player.detach();
    return hr;
}

HRESULT RegisterMacroPlayerClass(IObjectFactory *factory, HWND owner, MacroPlayerServices services)
{
    if (!factory)
        return E_POINTER;
    COMPtr<IMacroPlayerClass> classObject(new MacroPlayerClass(owner, std::move(services)));
    return factory->RegisterClassObject(classObject.get());
}
