#pragma once
// The cue manager: owns the cue list of one show and plays it on the executors. Go starts the loaded cue
// and makes it live; the executor then reports back (ISceneFaderEvents) and the loaded cue moves on by
// the played cue's follow action. An automatic follow is scheduled on the engine's scheduler, fires on the
// engine thread and is handed to the GUI thread, where it runs Go. Every change of the loaded cue, a
// start, an end and the hold state are announced on the manager's subject (CueNotifications.h).
//
// Threads: everything runs on the GUI thread except Execute (the scheduler's, on the engine thread), which
// only reads the follow state and posts; the end of a cue is likewise posted, so its notice, end hook and
// end macro always run later from the GUI thread's event loop.
//
// A Go cancels the pending follow and forgets one already handed to the GUI thread: every follow carries
// the count of Go steps at which it was scheduled and runs only while no Go has come since, so a Go
// pressed as a follow fires starts one cue, never two. Hold suspends the follow of the cue it holds with
// the time it had left (a follow already due has none left), and the Go that resumes the held cue
// schedules that time again; a Go that starts another cue drops it.

#include "kscore/document/ICueManager.h"
#include "kscore/engine/IChannelMimic.h"
#include "kscore/engine/ICueCommands.h"
#include "kscore/engine/ISceneFader.h"
#include "kscore/lib/util/ThreadSafeActionQueue.h"
#include "kscore/model/ISchedular.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/client/ZAFSubject.h"

#include <atomic>
#include <cstdint>
#include <functional>

// The category of the class objects of cue executors: a new cue manager makes one executor of each, beside
// the scene fader, and cues of the types they play load themselves onto theirs.
inline constexpr GUID kCueExecutorCategory = MakeGuid("{94B3330E-1D9C-4C07-B0F3-E3B0B15BC458}");

// What the show gives its cue manager.
struct CueManagerServices
{
    // The engine's scene fader: the manager is its event sink and reads its levels.
    ISceneFader *fader = nullptr;
    // The engine's scheduler, which runs the automatic follows.
    ISchedular *schedular = nullptr;
    // Handed to the cues' start and end hooks.
    IUnknown *document = nullptr;
    // Plays a cue's start or end macro later on the GUI thread; may be empty.
    std::function<void(IUnknown *macro)> playMacro;
    // The show's mimic face, borrowed (it lives as long as the show); may be null. When a fade begins,
    // channels the next cue takes dark keep the live cue's non-intensity values; when it arrives, dark
    // channels take the next cue's, so that movers move while dark. A scene cue flagged against moving
    // while dark is left alone.
    IChannelMimic *mimic = nullptr;
};

class CueManager final : public SharedComObject<ICueManager, ICueCommands, ISceneFaderEvents,
                                                IScheduledAction, IContainerObserver, ZAFSubject>
{
public:
    // The version word of the cue manager's part of the show file.
    static constexpr DWORD kStoredVersion = 0;

    // On the GUI thread, with an executor of every class of the executors' category that makes one. Null
    // when the framework cannot make the containers.
    static COMPtr<CueManager> Create(CueManagerServices services);

    // Adds an executor (an extension's): it is given the manager's events and joins the list the cues
    // load themselves from.
    HRESULT AddExecutor(ICueExecutor *executor);

    // ICueManager; its FindInsertIndex, GoToCue, Go, Hold and Back also answer ICueCommands, the face the
    // engine's cue words drive.
    HRESULT GetCues(IContainer **out) override;
    HRESULT GetRunningCues(IContainer **out) override;
    HRESULT SetCuesLocked(SHORT locked) override;
    HRESULT GetCuesLocked(SHORT *locked) override;
    ICue *FindCue(LONG number) override;
    LONG FindInsertIndex(LONG number) override;
    ICue *GetCue(LONG index) override;
    LONG GetLiveCueIndex() override { return mLive; }
    LONG GetLoadedCueIndex() override { return mLoaded; }
    HRESULT GetLoadedCue(ICue **out) override;
    HRESULT LoadCue(LONG index) override;
    HRESULT GoToCue(LONG index, bool cut) override;
    HRESULT SetMode(LONG mode) override;
    HRESULT GetMode(LONG *mode) override;
    bool IsLoadedCueFlagged() override;
    HRESULT Go() override { return goStep(false); }
    HRESULT Cut() override { return goStep(true); }
    HRESULT Hold() override;
    HRESULT Back() override;
    HRESULT CutNext() override { return goStep(true); }
    HRESULT CutPrevious() override;
    HRESULT GetFaderLevels(LONG *downPercent, LONG *upPercent) override;
    HRESULT Detach() override;
    // The middle of two neighbours with no number between them keeps its number.
    HRESULT RenumberCues(LONG index) override;
    HRESULT Write(IBinOutStream *stream) override;
    HRESULT Read(IBinInStream *stream) override;

    // The numbers of the cue-list edits. A position is where a cue would be inserted: an index of the
    // list, or -1 or the count for after the last cue. A position below -1 or beyond the count has no
    // neighbours: no number fits there and no suggestion is good.
    // Whether the number lies strictly between the numbers of the cues before and at the position (0 before
    // the first cue); after the last cue, whether it is above the last number (any number fits an empty
    // list).
    bool NumberFitsAt(LONG position, LONG number);
    // The number for a new cue at the position: after the last cue the next whole number (1 in an empty
    // list); otherwise the first number between the neighbours that CueNumber::MakeBetween finds. False,
    // with that number all the same, when none lies between them.
    bool SuggestNumber(LONG position, LONG *number);
    // The index of the first cue of the number; -1 when no cue has it.
    LONG IndexOfNumber(LONG number);

    // The loaded, live and previously live cues themselves, taken before an edit of the list.
    struct PlayingCues
    {
        COMPtr<ICue> loaded;
        COMPtr<ICue> live;
        COMPtr<ICue> previousLive;
    };
    PlayingCues GetPlayingCues();
    // After an edit moved cues under them: each index that named a cue becomes that cue's new position,
    // -1 when it has left the list, so Go and Back go on with the same cues. A loaded cue that moved is
    // announced as a change of the current cue; nothing is loaded onto an executor again.
    void FindPlayingCues(const PlayingCues &cues);

    // ISceneFaderEvents
    HRESULT OnReadyForNextCue() override;
    HRESULT OnFadeArrived() override;
    HRESULT OnFadeBegun() override;
    HRESULT OnCueStarted(IUnknown *cue, IProgressProvider *progress, IUnknown **running) override;
    HRESULT OnCueEnded(IUnknown *running) override;
    HRESULT PurgeFinishedCues() override;

    // IScheduledAction (engine thread): hands a follow still pending to the GUI thread; never repeats.
    HRESULT Execute(ISchedular *scheduler, DWORD *next) override;

    // IContainerObserver (the cue list): the first cue inserted is loaded.
    HRESULT OnItemInserted(IContainer *container, DWORD position, IUnknown *item) override;
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return S_OK; }
    HRESULT OnReset(IContainer *) override { return S_OK; }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return S_OK; }

    bool IsFollowPending() const { return mFollowPending.load(); }
    // A follow suspended by Hold, to be resumed with the time it had left.
    bool IsFollowSuspended() const { return mFollowSuspended; }

private:
    class FollowMsg;
    class CueEndMsg;

    explicit CueManager(CueManagerServices services);
    ~CueManager() override;

    void addRegisteredExecutors();
    HRESULT goStep(bool cut);
    void scheduleFollow(DWORD delayMs);
    // The follow handed over at the count of Go steps, on the GUI thread.
    void runFollow(std::uint64_t goCount);
    LONG count();
    bool isIndex(LONG index) { return index >= 0 && index < count(); }
    LONG numberAt(LONG index);
    DWORD stateOf(ICue *cue);
    void notify(DWORD eventId, void *data) { Notify(eventId, data); }
    void playMacro(IUnknown *macro);

    CueManagerServices mServices;
    COMPtr<ISceneFader> mFader;
    IChannelMimic *mMimic;
    COMPtr<ISchedular> mSchedular;
    COMPtr<IContainer> mRunning;
    COMPtr<IContainer> mExecutors;
    COMPtr<IContainer> mCues;
    LONG mLoaded = -1;
    LONG mLive = -1;
    LONG mPreviousLive = -1;
    LONG mMode = 0;
    SHORT mCuesLocked = 0;
    // Read by Execute on the engine thread.
    std::atomic<bool> mFollowPending{false};
    std::atomic<std::uint64_t> mGoCount{0};
    std::atomic<std::uint64_t> mFollowGoCount{0};
    bool mFollowSuspended = false;
    // Set by Detach: the show has gone, and the ends still posted are dropped.
    bool mDetached = false;
    DWORD mFollowLeftMs = 0;
    ThreadSafeActionQueue mQueue;
};
