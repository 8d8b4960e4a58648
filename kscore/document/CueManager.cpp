/*
 * Keeps the show's cue list and plays it. Go starts the loaded cue, and the executors and the
 * fader answer through the event methods, which record the running cue, load the next one and
 * preset dark channels. The loaded, live and previous live cues are kept as list positions, so an
 * edit that shifts positions has to wrap itself in GetPlayingCues and FindPlayingCues. An
 * automatic follow passes from the engine thread through the message queue to the Go step on the
 * GUI thread, and the Go count and the pending flag decide whether it still counts. Detach cuts
 * the ties to the document, fader and executors.
 */
#include "kscore/document/CueManager.h"

#include "kscore/document/ContainerStreams.h"
#include "kscore/document/CueNotifications.h"
#include "kscore/document/RunningCue.h"
#include "kscore/engine/ISceneCue.h"
#include "kscore/lib/adjust/TimeAdjuster.h"
#include "kscore/lib/util/CueNumber.h"
#include "zaf/client/FrameworkServices.h"

#include <new>
#include <utility>

namespace {
// The number after the last cue when a cue has no next neighbour: cue 1000.
constexpr LONG kNumberAfterAll = 100000;

// The cue's follow time in ms; a cue without a time adjuster follows at once.
DWORD followTimeOf(ICue *cue)
{
    COMPtr<IAdjuster> adjuster;
    if (FAILED(cue->GetFollowTimeAdjuster(adjuster.put())) || !adjuster)
        return 0;
    // Negative times count as 0, because -1 cast to a DWORD would wait 4294967295 ms, over 49
    // days. An adjuster of another kind counts as 0 too.
    const auto *time = dynamic_cast<TimeAdjuster *>(adjuster.get());
    return time && time->Time() > 0 ? static_cast<DWORD>(time->Time()) : 0;
}

// A scene cue's flag that keeps the mimic from presetting its channels while they are dark.
constexpr DWORD kNoMoveWhileDark = 0x1;

// A copy of the values of the cue's scene; null when it has none.
SceneDataPtr SceneValues(ISceneCue *cue)
{
    COMPtr<IScene> scene;
    // The copy is built from the channel map, so a scene without one yields nothing. Callers take
    // null as nothing to preset.
    if (FAILED(cue->GetScene(scene.put())) || !scene || !scene->GetChannelMap())
        return {};
    SceneDataPtr values(SceneData::Create(scene->GetChannelMap()));
    if (!values || FAILED(scene->GetValues(*values)))
        return {};
    return values;
}

} // namespace

// The messages the manager posts to its own queue hold it without a reference: the queue is the manager's,
// and deletes a message it never ran when the manager goes, while a reference would keep a closed show's
// manager (and the cues and show it holds) alive for as long as the message waits. A message keeps the
// manager for the length of its run.

// An automatic follow handed from the engine thread to the GUI thread.
class CueManager::FollowMsg final : public ThreadMsg
{
public:
    FollowMsg(CueManager *manager, std::uint64_t goCount) : mManager(manager), mGoCount(goCount) {}
    void Run() override
    {
        const COMPtr<CueManager> running(mManager);
        mManager->runFollow(mGoCount);
    }

private:
    CueManager *mManager;
    std::uint64_t mGoCount;
};

// The end of a running cue, announced later on the GUI thread.
class CueManager::CueEndMsg final : public ThreadMsg
{
public:
    // The running entry is held with a reference, since PurgeFinishedCues may drop it from the
    // list before this message runs.
    CueEndMsg(CueManager *manager, ICueProgress *running) : mManager(manager), mRunning(running) {}
    void Run() override
    {
        const COMPtr<CueManager> running(mManager);
        // A fade cut by the show's close ends after the manager has left its show.
        if (mManager->mDetached)
            return;
        ICue *cue = mRunning->GetCue();
        // Sent even for an entry without a cue, then with null. The cue's own OnEnded follows, and
        // its end macro comes last.
        mManager->notify(CueEndedMsgId(), cue);
        if (!cue)
            return;
        cue->OnEnded(mManager->mServices.document);
        COMPtr<IUnknown> start;
        COMPtr<IUnknown> end;
        cue->GetMacros(start.put(), end.put());
        mManager->playMacro(end.get());
    }

private:
    CueManager *mManager;
    COMPtr<ICueProgress> mRunning;
};

// The fader, mimic and schedular are read from mServices because the parameter has been moved
// from, so mServices has to be declared before them in the class.
CueManager::CueManager(CueManagerServices services)
    : mServices(std::move(services)), mFader(mServices.fader), mMimic(mServices.mimic),
      mSchedular(mServices.schedular)
{
}

CueManager::~CueManager() = default;

COMPtr<CueManager> CueManager::Create(CueManagerServices services)
{
    COMPtr<CueManager> made = COMPtr<CueManager>::adopt(new (std::nothrow) CueManager(std::move(services)));
    if (!made)
        return {};
    // The containers come before the event hookups, since the events and the new executors need
    // them. If one is missing, creation ends before the fader or an executor has been given the
    // manager.
    CreateContainer(made->mRunning.put());
    CreateContainer(made->mExecutors.put());
    CreateContainer(made->mCues.put());
    if (!made->mRunning || !made->mExecutors || !made->mCues)
        return {};
    if (made->mFader)
        made->mFader->SetEvents(made.get());
    made->mCues->AddObserver(made.get());
    made->addRegisteredExecutors();
    return made;
}

void CueManager::addRegisteredExecutors()
{
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IEnumClassObjects> classes;
    if (!factory || FAILED(factory->EnumClassObjects(&kCueExecutorCategory, classes.put())) || !classes)
        return;
    for (;;)
    {
        COMPtr<IZAFClassObject> next;
        ULONG fetched = 0;
        if (classes->Next(1, next.put(), &fetched) != S_OK || fetched != 1)
            break;
        // A class that cannot make its executor is passed over, and the enumeration goes on with
        // the next.
        const COMPtr<IGenericClassObject> maker = QueryAs<IGenericClassObject>(next.get());
        COMPtr<ICueExecutor> executor;
        if (maker && SUCCEEDED(maker->CreateInstance(nullptr, ICueExecutor::iid, executor.putVoid())) &&
            executor)
            AddExecutor(executor.get());
    }
}

// Detach clears the events of the executors it finds in mExecutors, so an executor has to get its
// events through this method.
HRESULT CueManager::AddExecutor(ICueExecutor *executor)
{
    if (!executor || !mExecutors)
        return E_POINTER;
    executor->SetEvents(static_cast<ISceneFaderEvents *>(this));
    return mExecutors->Append(executor);
}

LONG CueManager::count()
{
    DWORD n = 0;
    if (mCues)
        mCues->GetCount(&n);
    return static_cast<LONG>(n);
}

// Answers a borrowed pointer, or null for a position outside the list. A caller about to run code
// that may change the list takes its own reference first, as LoadCue and goStep do.
ICue *CueManager::GetCue(LONG index)
{
    if (!isIndex(index))
        return nullptr;
    COMPtr<ICue> cue;
    mCues->GetItemAs(static_cast<DWORD>(index), ICue::iid, reinterpret_cast<void **>(cue.put()));
    // The list keeps the cue alive.
    return cue.get();
}

LONG CueManager::numberAt(LONG index)
{
    ICue *cue = GetCue(index);
    if (!cue)
        return 0;
    COMPtr<ICueInformation> information;
    if (FAILED(cue->GetCueInformation(information.put())) || !information)
        return 0;
    return information->GetNumber();
}

DWORD CueManager::stateOf(ICue *cue)
{
    DWORD state = 0;
    if (cue)
        cue->GetState(&state);
    return state;
}

void CueManager::playMacro(IUnknown *macro)
{
    if (macro && mServices.playMacro)
        mServices.playMacro(macro);
}

HRESULT CueManager::GetCues(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IContainer>(mCues).detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT CueManager::GetRunningCues(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IContainer>(mRunning).detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT CueManager::Write(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Read takes the version off the stream first, so the container's record has to come right
    // behind it.
    stream->WriteUInt32(kStoredVersion);
    return WriteContainer(mCues.get(), stream);
}

HRESULT CueManager::Read(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    stream->ReadUInt32(&version);
    return ReadContainer(mCues.get(), stream);
}

HRESULT CueManager::SetCuesLocked(SHORT locked)
{
    mCuesLocked = locked;
    return S_OK;
}

HRESULT CueManager::GetCuesLocked(SHORT *locked)
{
    if (!locked)
        return E_POINTER;
    *locked = mCuesLocked;
    return S_OK;
}

ICue *CueManager::FindCue(LONG number)
{
    const LONG n = count();
    for (LONG i = 0; i < n; ++i)
        if (numberAt(i) == number)
            return GetCue(i);
    return nullptr;
}

// Gives the first position whose number is not below the one asked for, or the count if there is
// none: in 100, 200, 300 the number 200 gives 1, 250 gives 2 and 400 gives 3. The numbers have to
// ascend for this to be the right place.
LONG CueManager::FindInsertIndex(LONG number)
{
    const LONG n = count();
    for (LONG i = 0; i < n; ++i)
        if (numberAt(i) >= number)
            return i;
    return n;
}

HRESULT CueManager::GetLoadedCue(ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<ICue>(GetCue(mLoaded)).detach();
    return *out ? S_OK : E_FAIL;
}

// Index -1 unloads without telling the observers. Otherwise the position is stored first, so an
// observer that asks back during the first message already gets the new cue. Whether the cue is
// ready is known after Load and is announced last.
HRESULT CueManager::LoadCue(LONG index)
{
    if (index == -1)
    {
        mLoaded = -1;
        return S_OK;
    }
    if (!isIndex(index))
        return E_FAIL;
    mLoaded = index;
    notify(CueManagerMsg1Id(), &index);
    COMPtr<ICue> cue(GetCue(index));
    cue->Load(mExecutors.get());
    notify(CurrentCueChangedMsgId(), &index);
    bool ready = (stateOf(cue.get()) & ICue::kLoaded) != 0;
    notify(CueManagerMsg7Id(), &ready);
    return S_OK;
}

// The references do more than keep the cues alive: while they are held, no new cue can take a
// deleted cue's address, so FindPlayingCues can compare pointers.
CueManager::PlayingCues CueManager::GetPlayingCues()
{
    return {COMPtr<ICue>(GetCue(mLoaded)), COMPtr<ICue>(GetCue(mLive)), COMPtr<ICue>(GetCue(mPreviousLive))};
}

// Each index follows its cue, so a loaded cue at 2 stands at 3 after an insertion at 0. A cue that
// has left the list gets -1.
void CueManager::FindPlayingCues(const PlayingCues &cues)
{
    auto indexOf = [this](ICue *cue) {
        for (LONG i = 0; i < count(); ++i)
            if (GetCue(i) == cue)
                return i;
        return LONG{-1};
    };
    if (cues.live)
        mLive = indexOf(cues.live.get());
    if (cues.previousLive)
        mPreviousLive = indexOf(cues.previousLive.get());
    // If nothing was loaded before the edit, a cue that the edit itself loaded, as OnItemInserted
    // does for a first cue, stays loaded.
    if (!cues.loaded)
        return;
    LONG loaded = indexOf(cues.loaded.get());
    if (loaded == mLoaded)
        return;
    // No Load here: observers just learn the new position, or -1 when the cue is gone.
    mLoaded = loaded;
    notify(CurrentCueChangedMsgId(), &loaded);
}

HRESULT CueManager::GoToCue(LONG index, bool cut)
{
    if (!isIndex(index))
        return E_FAIL;
    LoadCue(index);
    goStep(cut);
    return S_OK;
}

HRESULT CueManager::SetMode(LONG mode)
{
    mMode = mode;
    notify(CueModeChangedMsgId(), &mode);
    return S_OK;
}

HRESULT CueManager::GetMode(LONG *mode)
{
    if (!mode)
        return E_POINTER;
    *mode = mMode;
    return S_OK;
}

bool CueManager::IsLoadedCueFlagged()
{
    ICue *cue = GetCue(mLoaded);
    return cue && (stateOf(cue) & ICue::kLoaded) != 0;
}

// One Go drops the old follow, then either resumes a held live cue or starts the loaded one.
HRESULT CueManager::goStep(bool cut)
{
    // Whatever follow was scheduled or handed over belongs to an earlier Go: a later one is dropped by
    // the count.
    ++mGoCount;
    if (mFollowPending.exchange(false) && mSchedular)
        mSchedular->Cancel(this);
    PurgeFinishedCues();
    if (!isIndex(mLoaded))
        return E_FAIL;

    // A held live cue takes this Go for itself. The loaded cue, even one that GoToCue has just
    // loaded, waits for the next Go.
    if (COMPtr<ICue> live{GetCue(mLive)}; live && (stateOf(live.get()) & ICue::kHeld))
    {
        live->Start(true, cut);
        bool held = (stateOf(live.get()) & ICue::kHeld) != 0;
        // A follow of 5000 ms held after 3000 goes on with the 2000 left. A cue that is still held
        // after Start keeps its remainder, because the flag is then not touched.
        if (!held && std::exchange(mFollowSuspended, false))
            scheduleFollow(mFollowLeftMs);
        notify(CueManagerMsg5Id(), &held);
        return S_OK;
    }

    mFollowSuspended = false;
    // Both positions are set before Start, because the fade it begins may call OnFadeBegun, which
    // reads the previous live cue.
    mPreviousLive = mLive;
    mLive = mLoaded;
    // From here on the cue itself is used: OnReadyForNextCue may move mLoaded on during Start, and
    // the follow belongs to the cue that was started.
    COMPtr<ICue> cue(GetCue(mLoaded));
    cue->Start(true, cut);
    PurgeFinishedCues();

    const DWORD followMs = followTimeOf(cue.get());
    CueFollowAction follow;
    cue->GetFollowAction(&follow);
    // The follow time counts from the start of the cue, not from the end of its fade.
    if (follow.autoFollow)
        scheduleFollow(followMs);
    return S_OK;
}

void CueManager::scheduleFollow(DWORD delayMs)
{
    if (!mSchedular)
        return;
    // Count and flag are set before the entry is handed over. With a delay of 0 the engine thread
    // may run Execute at once, and with the flag still clear the follow would be lost.
    mFollowGoCount = mGoCount.load();
    mFollowPending = true;
    mSchedular->Schedule(this, delayMs);
}

HRESULT CueManager::Execute(ISchedular *, DWORD *next)
{
    if (next)
        *next = IScheduledAction::kFinished;
    // The flag is read but left set, so a Go or a Hold that comes before the message runs can
    // still take the follow back.
    if (mFollowPending.load())
        mQueue.Post(new (std::nothrow) FollowMsg(this, mFollowGoCount.load()));
    return S_OK;
}

void CueManager::runFollow(std::uint64_t goCount)
{
    // The count is tested first, so a stale message leaves the flag of a newer follow alone: one
    // scheduled at count 7 that runs when the count is 8 ends here.
    if (goCount != mGoCount.load() || !mFollowPending.exchange(false))
        return;
    goStep(false);
}

HRESULT CueManager::Hold()
{
    ICue *live = GetCue(mLive);
    if (!live)
        return S_OK;
    live->Hold();
    // The cue decides whether it holds, so its state is read back. If it plays on, its follow
    // keeps running too.
    bool held = (stateOf(live) & ICue::kHeld) != 0;
    // The follow waits with the cue. Taken off pending first, so an entry that falls due meanwhile on the
    // engine thread hands nothing over; it then has no time left.
    if (held && mFollowPending.exchange(false) && mSchedular)
    {
        mFollowLeftMs = 0;
        mSchedular->GetDelayLeft(this, &mFollowLeftMs);
        mSchedular->Cancel(this);
        mFollowSuspended = true;
    }
    notify(CueManagerMsg5Id(), &held);
    return S_OK;
}

HRESULT CueManager::Back()
{
    ICue *live = GetCue(mLive);
    if (!live)
        return S_OK;
    if (live->GetBackMode() == 1)
    {
        // Goes by list order, not to the cue that was live before. At the first cue nothing
        // happens.
        if (mLive > 0)
            GoToCue(mLive - 1, false);
        return S_OK;
    }
    bool held = (stateOf(live) & ICue::kHeld) != 0;
    notify(CueManagerMsg5Id(), &held);
    return S_OK;
}

HRESULT CueManager::CutPrevious()
{
    // Covers both no live cue (-1) and the first cue (0), which have nothing before them.
    if (mLive - 1 < 0)
        return S_FALSE;
    return GoToCue(mLive - 1, true);
}

HRESULT CueManager::GetFaderLevels(LONG *downPercent, LONG *upPercent)
{
    if (!downPercent || !upPercent)
        return E_POINTER;
    DWORD down = 0;
    DWORD up = 0;
    if (mFader)
        mFader->GetLevelsPercent(&down, &up);
    *downPercent = static_cast<LONG>(down);
    *upPercent = static_cast<LONG>(up);
    return S_OK;
}

HRESULT CueManager::Detach()
{
    // From here on a waiting CueEndMsg does nothing, and with the services cleared below, late
    // events find no document and play no macro.
    mDetached = true;
    mServices.document = nullptr;
    mServices.playMacro = nullptr;
    mFollowSuspended = false;
    if (mFollowPending.exchange(false) && mSchedular)
        mSchedular->Cancel(this);
    if (mFader)
        mFader->ClearEvents(0);
    mMimic = nullptr;
    if (mCues)
    {
        // The observer goes first, so emptying the list sends nothing back to the manager.
        mCues->RemoveObserver(this);
        mCues->Clear();
    }
    if (mRunning)
        mRunning->Clear();
    if (mExecutors)
    {
        // Executors keep the events without a reference: they hear that the cue list leaves.
        DWORD n = 0;
        mExecutors->GetCount(&n);
        for (DWORD i = 0; i < n; ++i)
        {
            COMPtr<ICueExecutor> executor;
            if (SUCCEEDED(mExecutors->GetItemAs(i, ICueExecutor::iid, executor.putVoid())) && executor)
                executor->SetEvents(nullptr);
        }
        mExecutors->Clear();
    }
    return S_OK;
}

HRESULT CueManager::RenumberCues(LONG index)
{
    const LONG n = count();
    const bool last = index == -1;
    // In an empty list this gives -1 again, which GetCue answers with null.
    if (last)
        index = n - 1;
    ICue *cue = GetCue(index);
    if (!cue)
        return E_FAIL;
    COMPtr<ICueInformation> information;
    if (FAILED(cue->GetCueInformation(information.put())) || !information)
        return E_FAIL;
    const LONG previous = index > 0 ? numberAt(index - 1) : 0;
    LONG number = 0;
    if (last)
    {
        // The next whole cue: 250 is followed by 300, and 300 by 400. A cue alone in the list gets
        // 100.
        number = (previous / 100 + 1) * 100;
    }
    else
    {
        // A last cue named by its own position, not by -1, comes here too and may take a number up
        // to the limit.
        const LONG next = index + 1 < n ? numberAt(index + 1) : kNumberAfterAll;
        number = CueNumber::MakeBetween(CueNumber(previous), CueNumber(next)).value;
        // No number fits between the neighbours: the cue keeps its own rather than take its
        // predecessor's.
        if (!(previous < number && number < next))
            number = information->GetNumber();
    }
    information->SetNumber(number);
    return S_OK;
}

// The position is where the cue would go, so the cue now there becomes its upper neighbour:
// between 100 and 200 the numbers 101 to 199 fit. At the end a number above the last one fits, and
// an empty list takes any.
bool CueManager::NumberFitsAt(LONG position, LONG number)
{
    const LONG n = count();
    if (position == -1 || position == n)
        return n == 0 || number > numberAt(n - 1);
    if (position < -1 || position > n)
        return false;
    const LONG previous = position > 0 ? numberAt(position - 1) : 0;
    return previous < number && number < numberAt(position);
}

bool CueManager::SuggestNumber(LONG position, LONG *number)
{
    if (!number)
        return false;
    *number = 0;
    const LONG n = count();
    // An empty list starts at 100, and after a last cue of 250 the suggestion is 300.
    if (position == -1 || position == n)
    {
        *number = n == 0 ? 100 : (numberAt(n - 1) / 100 + 1) * 100;
        return true;
    }
    if (position < -1 || position > n)
        return false;
    const LONG previous = position > 0 ? numberAt(position - 1) : 0;
    const LONG next = numberAt(position);
    *number = CueNumber::MakeBetween(CueNumber(previous), CueNumber(next)).value;
    // Landing on a neighbour means there is no room. The number is written all the same, so
    // callers have to heed the result.
    return *number != previous && *number != next;
}

LONG CueManager::IndexOfNumber(LONG number)
{
    const LONG n = count();
    for (LONG i = 0; i < n; ++i)
        if (numberAt(i) == number)
            return i;
    return -1;
}

HRESULT CueManager::OnReadyForNextCue()
{
    ICue *played = GetCue(mLoaded);
    if (!played)
        return S_OK;
    CueFollowAction follow;
    played->GetFollowAction(&follow);
    // A missing number leads to the next higher cue: 250 in 100, 200, 300 loads 300. A number
    // above the last one falls back to the plain next cue.
    if (follow.kind == 1)
    {
        const LONG index = FindInsertIndex(follow.number);
        if (index < count())
            return LoadCue(index);
        follow.kind = 0;
    }
    if (follow.kind == 0)
    {
        // After the last cue the list starts over, so a single cue loads itself again.
        LONG next = mLoaded + 1;
        if (next >= count())
            next = 0;
        return LoadCue(next);
    }
    return S_OK;
}

HRESULT CueManager::OnFadeBegun()
{
    if (!mMimic || !isIndex(mPreviousLive))
        return S_OK;
    // During a Go the loaded cue is still the one whose fade begins.
    const COMPtr<ISceneCue> previous = QueryAs<ISceneCue>(GetCue(mPreviousLive));
    const COMPtr<ISceneCue> starting = QueryAs<ISceneCue>(GetCue(mLoaded));
    // The outgoing cue's flag counts here, whereas OnFadeArrived asks the coming cue.
    if (!previous || !starting || (previous->GetFlags() & kNoMoveWhileDark))
        return S_OK;
    const SceneDataPtr source = SceneValues(previous.get());
    const SceneDataPtr next = SceneValues(starting.get());
    if (!source || !next)
        return S_OK;
    return mMimic->PresetChannelsGoingDark(*source, *next);
}

HRESULT CueManager::OnFadeArrived()
{
    if (!mMimic || !isIndex(mLoaded))
        return S_OK;
    // The loaded cue has moved on already: this is what the next Go starts.
    const COMPtr<ISceneCue> next = QueryAs<ISceneCue>(GetCue(mLoaded));
    if (!next || (next->GetFlags() & kNoMoveWhileDark))
        return S_OK;
    const SceneDataPtr values = SceneValues(next.get());
    return values ? mMimic->PresetDarkChannels(*values) : S_OK;
}

HRESULT CueManager::OnCueStarted(IUnknown *cueObject, IProgressProvider *progress, IUnknown **running)
{
    if (!running)
        return E_POINTER;
    *running = nullptr;
    COMPtr<ICue> cue = QueryAs<ICue>(cueObject);
    // The entry is made before anyone is told, so running out of memory leaves no cue announced as
    // started.
    COMPtr<RunningCue> made = COMPtr<RunningCue>::adopt(new (std::nothrow) RunningCue(progress, cue.get()));
    if (!made)
        return E_OUTOFMEMORY;
    if (cue)
        cue->OnStarted(mServices.document);
    notify(CueManagerMsg3Id(), cue.get());
    ICueProgress *face = made.get();
    mRunning->Append(face);
    // The local pointer drops its reference on return, so the caller is given one of its own.
    face->AddRef();
    *running = face;
    if (cue)
    {
        COMPtr<IUnknown> start;
        COMPtr<IUnknown> end;
        cue->GetMacros(start.put(), end.put());
        playMacro(start.get());
    }
    return S_OK;
}

HRESULT CueManager::OnCueEnded(IUnknown *running)
{
    COMPtr<ICueProgress> progress = QueryAs<ICueProgress>(running);
    if (!progress)
        return S_OK;
    // The mark is enough for the next purge to remove the entry. The notification, OnEnded and the
    // end macro wait for the GUI thread.
    progress->SetFinished();
    mQueue.Post(new (std::nothrow) CueEndMsg(this, progress.get()));
    return S_OK;
}

HRESULT CueManager::PurgeFinishedCues()
{
    if (!mRunning)
        return S_OK;
    DWORD n = 0;
    mRunning->GetCount(&n);
    DWORD i = 0;
    while (i < n)
    {
        COMPtr<ICueProgress> progress;
        mRunning->GetItemAs(i, ICueProgress::iid, reinterpret_cast<void **>(progress.put()));
        if (progress && progress->IsFinished())
        {
            // The next entry slides into place i, so i stays: if B of A, B, C has finished, C is
            // looked at next, also at 1.
            mRunning->Delete(i);
            --n;
        }
        else
            ++i;
    }
    return S_OK;
}

HRESULT CueManager::OnItemInserted(IContainer *container, DWORD, IUnknown *)
{
    DWORD n = 0;
    if (container)
        container->GetCount(&n);
    // The first cue of an empty list is loaded at once, so Go has something to start. With more
    // cues in the list an insertion loads nothing.
    if (n == 1)
        LoadCue(0);
    return S_OK;
}
