/*
 * Runs a list of looks as a chase: a step arriving from a step source picks the next index and
 * starts a fade to that look, and rendering reads the fader's output. A step travels from source
 * to sink, to Step, to one of the step helpers, to goTo and the fader. Edits go to the steps
 * container instead, whose watch has takeSteps copy the list that stepping reads under mLock. The
 * sink has to exist before a source is used, and is detached before the sequence lets go of its
 * parts. Save and Load share one fixed field order.
 */
#include "kscore/engine/Sequence.h"

#include "kscore/engine/OperatorWindows.h"
#include "kscore/engine/PeriodicStepSource.h"
#include "kscore/lib/adjust/ItemChangeRelay.h"
#include "kscore/lib/naming/ReNameAction.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"

#include <algorithm>
#include <mutex>
#include <random>

namespace {
constexpr GUID kSequenceClassFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");
} // namespace

// What the step sources hold of a sequence: it passes their steps on while the sequence lives. The
// sequence detaches it before it goes; a step that runs meanwhile ends first.
class SequenceSink final : public SharedComObject<IStepSink>
{
public:
    explicit SequenceSink(Sequence *sequence) : mSequence(sequence) {}
    HRESULT Step() override
    {
        // Held for the whole step, so Detach waits for a step in progress. The mutex is not
        // recursive: a step must not lead to Detach on its own thread, or that thread would wait
        // for itself.
        std::lock_guard<std::mutex> lock(mMutex);
        return mSequence ? mSequence->Step() : S_OK;
    }
    void Detach()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mSequence = nullptr;
    }

private:
    ~SequenceSink() override = default;
    std::mutex mMutex;
    Sequence *mSequence;
};

// Tells the sequence of every change of its steps container, so it copies the list again; GUI thread.
class SequenceStepsWatch final : public ComObject<IContainerObserver>
{
public:
    explicit SequenceStepsWatch(Sequence *sequence) : mSequence(sequence) {}
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return changed(); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return changed(); }
    HRESULT OnReset(IContainer *) override { return changed(); }
    // The copied list holds pointers to the same step objects, so a change inside a step needs no
    // new copy.
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return S_OK; }
    void Detach() { mSequence = nullptr; }

private:
    ~SequenceStepsWatch() override = default;
    HRESULT changed()
    {
        if (mSequence)
            mSequence->takeSteps();
        return S_OK;
    }
    Sequence *mSequence;
};

Sequence::RandomDraw Sequence::SeededDraw(unsigned seed)
{
    // Shared, because a std::function can be copied: copies of the draw then advance one generator
    // instead of repeating each other's numbers.
    auto generator = std::make_shared<std::mt19937>(seed);
    return [generator]() { return std::uniform_int_distribution<DWORD>(0, kRandomMax)(*generator); };
}

ClassId Sequence::SequenceClassId()
{
    // Made on the first call and kept for the life of the process. Initialising a local static is
    // thread-safe, so two threads asking at once get the same id.
    static const ClassId id = [] {
        DWORD made = 0;
        MakeDynamicId(&made, kSequenceClassFamily, kClassIndex);
        return static_cast<ClassId>(made);
    }();
    return id;
}

Sequence::Sequence(IChannelMap *map, const ORX::String &name)
    : mName(name), mDraw(SeededDraw(std::random_device{}()))
{
    SetChannelMap(map);
    mFader =
        COMPtr<SceneAutoFader>::adopt(new SceneAutoFader(map, map ? map->GetAutoFadeAllocator() : nullptr));
    mFader->AddObserver(ObserverFace());
    CreateContainer(mSteps.put());
    // Registered before the constructor hands the container to anyone, so later insertions and
    // removals reach mStepList through takeSteps.
    mStepsWatch = COMPtr<SequenceStepsWatch>(new SequenceStepsWatch(this));
    if (mSteps)
        mSteps->AddObserver(mStepsWatch.get());
    // The lists of the steps (the steps grid, the explorer's step nodes) follow a step renamed anywhere.
    RelayItemChanges(mSteps.get());
    // Has to exist before useSource below, which registers it with the source.
    mSink = COMPtr<SequenceSink>::adopt(new SequenceSink(this));
    COMPtr<PeriodicStepSource> own = PeriodicStepSource::Create(
        ORX::String(), map ? map->GetSchedular() : nullptr, kDefaultPeriodMs, kDefaultSourceIdentity);
    mDefaultSource = COMPtr<IStepSource>(static_cast<IStepSource *>(own.get()));
    // Null selects mDefaultSource, which therefore has to be set first.
    useSource(nullptr);
}

Sequence::~Sequence()
{
    leaveSources();
    if (mSteps)
        mSteps->RemoveObserver(mStepsWatch.get());
    // GetSteps hands out references, so the container can outlive the sequence; the watch must not
    // keep a pointer to it.
    mStepsWatch->Detach();
    if (mFader)
        mFader->RemoveObserver(ObserverFace());
}

Sequence *CreateSequence(IChannelMap *map, const ORX::String &name)
{
    return new Sequence(map, name);
}

// Null stands for the own source. With neither a source nor an own one, the sequence ends up
// registered nowhere and moves by direct calls alone.
void Sequence::useSource(IStepSource *source)
{
    COMPtr<IStepSource> next(source ? source : mDefaultSource.get());
    // Choosing the present source again changes nothing, so the sink is not registered with it
    // twice.
    if (next.get() == mSource.get())
        return;
    // The old source is left before the new one is joined, so the sequence is not driven by two
    // sources at once.
    if (mSource)
        mSource->RemoveSink(mSink.get());
    mSource = next;
    if (mSource)
        mSource->AddSink(mSink.get());
}

// Cuts the sequence off for good: the sink stays detached, so Clone makes a new one before it uses
// a source again. When the destructor runs this after ReleaseReferences, both source pointers are
// already null.
void Sequence::leaveSources()
{
    // First: a step running on another thread ends before the sequence lets go of anything.
    mSink->Detach();
    if (mSource)
        mSource->RemoveSink(mSink.get());
    // The own source is told to let go even when another source is the current one, since it
    // exists beside it.
    if (COMPtr<IObjectLifeTime> own = QueryAs<IObjectLifeTime>(mDefaultSource.get()))
        own->ReleaseReferences();
    mSource.reset();
    mDefaultSource.reset();
}

void Sequence::takeSteps()
{
    std::vector<COMPtr<ISequenceStep>> steps;
    DWORD count = 0;
    if (mSteps && SUCCEEDED(mSteps->GetCount(&count)))
        for (DWORD i = 0; i < count; ++i)
        {
            // An item that yields no step stays in the list as a null entry, so indexes still
            // match the container. goTo and Clone check for it.
            COMPtr<ISequenceStep> step;
            mSteps->GetItemAs(i, ISequenceStep::iid, step.putVoid());
            steps.push_back(std::move(step));
        }
    // The list was built without the lock, so the engine thread waits for no more than a swap.
    // Locals go in reverse order: the lock is released first, then the old list drops its
    // references.
    CritSecLock lock(mLock);
    mStepList.swap(steps);
}

ORX::String Sequence::GetName()
{
    return mName;
}

void Sequence::SetName(const ORX::String &name)
{
    mName = name;
}

HRESULT Sequence::GetNameText(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mName;
    return S_OK;
}

HRESULT Sequence::GetSteps(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IContainer>(mSteps).detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT Sequence::SetStepSource(IStepSource *source)
{
    // After ReleaseReferences there is no own source left to fall back on, and the sink is
    // detached, so a new source is refused.
    if (!mDefaultSource)
        return E_UNEXPECTED;
    useSource(source);
    return S_OK;
}

HRESULT Sequence::GetStepSource(IStepSource **out)
{
    // The own source is reported as null with S_OK, which matches SetStepSource: the result can be
    // passed back there and selects the same source. GetDefaultStepSource returns the own one
    // itself.
    if (!out)
        return E_POINTER;
    *out = mSource.get() == mDefaultSource.get() ? nullptr : COMPtr<IStepSource>(mSource).detach();
    return S_OK;
}

HRESULT Sequence::GetDefaultStepSource(IStepSource **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IStepSource>(mDefaultSource).detach();
    return S_OK;
}

// The countdown under way is left alone. With 5 steps still to skip, those 5 are skipped before
// the new divisor is loaded at the next move.
HRESULT Sequence::SetDivisor(DWORD divisor)
{
    CritSecLock lock(mLock);
    mDivisor = divisor;
    return S_OK;
}

HRESULT Sequence::GetDivisor(DWORD *divisor)
{
    if (!divisor)
        return E_POINTER;
    CritSecLock lock(mLock);
    *divisor = mDivisor;
    return S_OK;
}

// The value is stored unchecked; one that is none of the three known directions makes Step and
// Restart move nowhere.
HRESULT Sequence::SetDirection(DWORD direction)
{
    CritSecLock lock(mLock);
    mDirection = direction;
    return S_OK;
}

HRESULT Sequence::GetDirection(DWORD *direction)
{
    if (!direction)
        return E_POINTER;
    CritSecLock lock(mLock);
    *direction = mDirection;
    return S_OK;
}

HRESULT Sequence::SetTiming(DWORD first, DWORD up, DWORD down)
{
    mFirst->Set(first);
    mUp->Set(up);
    mDown->Set(down);
    return S_OK;
}

HRESULT Sequence::GetTiming(DWORD *first, DWORD *up, DWORD *down)
{
    // Checked together, so a failing call writes none of the three.
    if (!first || !up || !down)
        return E_POINTER;
    *first = mFirst->Resolve();
    *up = mUp->Resolve();
    *down = mDown->Resolve();
    return S_OK;
}

HRESULT Sequence::Unpause()
{
    CritSecLock lock(mLock);
    --mPauses;
    return S_OK;
}

// Pauses are counted: after two calls the sequence needs two calls of Unpause before source steps
// move it again.
HRESULT Sequence::Pause()
{
    CritSecLock lock(mLock);
    ++mPauses;
    return S_OK;
}

HRESULT Sequence::IsPaused(WORD *paused)
{
    if (!paused)
        return E_POINTER;
    CritSecLock lock(mLock);
    *paused = mPauses >= 1 ? 0xFFFF : 0;
    return S_OK;
}

bool Sequence::GetLoop()
{
    CritSecLock lock(mLock);
    return mLoop;
}

void Sequence::SetLoop(bool loop)
{
    CritSecLock lock(mLock);
    mLoop = loop;
}

LONG Sequence::CurrentIndex()
{
    CritSecLock lock(mLock);
    return mCurrent;
}

// Locked because the engine thread may be drawing. An empty function is accepted, and random steps
// then do nothing.
void Sequence::SetRandomDraw(RandomDraw draw)
{
    CritSecLock lock(mLock);
    mDraw = std::move(draw);
}

HRESULT Sequence::ShowView(HWND parent, IUnknown *show)
{
    return OpenSequenceProperties(show, parent, static_cast<ISequence *>(this));
}

// The one place where the index changes while running; the caller holds mLock. An index outside
// the list is refused and leaves both index and fade as they were, which lets Restart pass -1 for
// an empty list.
bool Sequence::goTo(LONG index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= mStepList.size())
        return false;
    mCurrent = index;
    // A plain pointer is enough: the list keeps the step while the lock is held. A missing step or
    // look still takes its turn: the index moves on and the present look stays.
    ILightSource *look = mStepList[index] ? mStepList[index]->GetLightSource() : nullptr;
    if (look && mFader)
        mFader->FadeToSource(look, mUp->Resolve(), mDown->Resolve());
    return true;
}

// With 3 steps and index 2, next is 3: a looping sequence goes to 0, another returns false and
// stays on 2. The test is "at least count", so an index left beyond a shortened list also wraps to
// 0.
bool Sequence::stepForward()
{
    const LONG count = static_cast<LONG>(mStepList.size());
    if (count == 0)
        return false;
    LONG next = mCurrent + 1;
    if (next >= count)
    {
        if (!mLoop)
            return false;
        next = 0;
    }
    return goTo(next);
}

// The mirror of stepForward: from index 0 of 3 steps a looping sequence goes to 2, another stays
// where it is.
bool Sequence::stepBackward()
{
    const LONG count = static_cast<LONG>(mStepList.size());
    if (count == 0)
        return false;
    LONG next = mCurrent - 1;
    if (next < 0)
    {
        if (!mLoop)
            return false;
        next = count - 1;
    }
    return goTo(next);
}

bool Sequence::stepRandom()
{
    const std::uint64_t count = mStepList.size();
    if (count == 0 || !mDraw)
        return false;
    // With 4 steps, a draw of 8191 gives 32764 / 32767 = 0, 8192 gives 1, and 32767 gives 4, which
    // is one too far and is cut to 3 below. The 64-bit product cannot overflow for a list of fewer
    // than 2^32 steps. The same step may be drawn twice running.
    const std::uint64_t drawn = (static_cast<std::uint64_t>(mDraw()) * count) / kRandomMax;
    return goTo(static_cast<LONG>(std::min(drawn, count - 1)));
}

// The entry for source steps, filtered by pause and divisor. MarkChanged follows after the lock's
// scope, so whatever it sets off does not run with mLock held; the sink's mutex is still held when
// the step came through it.
HRESULT Sequence::Step()
{
    bool moved = false;
    {
        CritSecLock lock(mLock);
        if (mPauses != 0)
            return S_OK;
        // The countdown starts at 0, so the first step moves at once. With a divisor of 2 the next
        // two steps are swallowed and the third moves: one move in three steps, and 0 moves on
        // each.
        if (mCountdown != 0)
        {
            --mCountdown;
            return S_OK;
        }
        // Reloaded before the move is tried, so a step that finds no next look also starts a new
        // count.
        mCountdown = mDivisor;
        switch (mDirection)
        {
        case kForwards:
            moved = stepForward();
            break;
        case kBackwards:
            moved = stepBackward();
            break;
        case kRandom:
            moved = stepRandom();
            break;
        default:
            break;
        }
    }
    if (moved)
        MarkChanged();
    return S_OK;
}

// A direct command: it ignores pause, divisor and direction and leaves the countdown alone, but
// still stops at the end of a list that does not loop.
HRESULT Sequence::StepForward()
{
    bool moved = false;
    {
        CritSecLock lock(mLock);
        moved = stepForward();
    }
    if (moved)
        MarkChanged();
    return S_OK;
}

HRESULT Sequence::StepBackward()
{
    bool moved = false;
    {
        CritSecLock lock(mLock);
        moved = stepBackward();
    }
    if (moved)
        MarkChanged();
    return S_OK;
}

HRESULT Sequence::Restart()
{
    CritSecLock lock(mLock);
    // A looping sequence has no start to return to and simply runs on. The others go to the first
    // step, to the last when running backwards, or to a drawn one.
    if (mLoop)
        return S_OK;
    switch (mDirection)
    {
    case kForwards:
        goTo(0);
        break;
    case kBackwards:
        goTo(static_cast<LONG>(mStepList.size()) - 1);
        break;
    case kRandom:
        stepRandom();
        break;
    default:
        break;
    }
    return S_OK;
}

COMPtr<SequenceStep> Sequence::makeStep(const ORX::String &name, DWORD first, DWORD up, DWORD down,
                                        ILightSource *source)
{
    if (!source)
        return {};
    // The braces give the parents in the order of kFirst, kUp and kDown, by which the step indexes
    // them; swapping two would make a step inherit the wrong time.
    COMPtr<SequenceStep> step(new SequenceStep(source, {mFirst, mUp, mDown}));
    step->Value(SequenceStep::kFirst).Set(first);
    step->Value(SequenceStep::kUp).Set(up);
    step->Value(SequenceStep::kDown).Set(down);
    // This and the renaming below act on the look passed in, not on a copy. A caller that wants
    // its own look untouched clones it first, as Clone does.
    source->ClearChildren();
    step->SetName(name);
    return step;
}

COMPtr<IAction> Sequence::CreateAddStepAction(LONG index, const ORX::String &name, DWORD first, DWORD up,
                                              DWORD down, ILightSource *source)
{
    // The step is made here, not when the action is executed, so the look is already renamed and
    // stripped of its children if the action is then dropped.
    COMPtr<SequenceStep> step = makeStep(name, first, up, down, source);
    if (!step || !mSteps)
        return {};
    ORX::String actionName(kAddStepActionName);
    return COMPtr<IAction>(
        mSteps->CreateInsertAction(&actionName, index, static_cast<ISequenceStep *>(step.get())));
}

HRESULT Sequence::AddStep(LONG index, const ORX::String &name, DWORD first, DWORD up, DWORD down,
                          ILightSource *source)
{
    COMPtr<IAction> action = CreateAddStepAction(index, name, first, up, down, source);
    // No action has two causes, told apart by the source: E_POINTER for a missing look, E_FAIL for
    // a missing container or an insertion that could not be made.
    if (!action)
        return source ? E_FAIL : E_POINTER;
    SHORT flags = 0;
    return action->Execute(&flags);
}

HRESULT Sequence::AppendStep(ILightSource *source)
{
    COMPtr<SequenceStep> step = makeStep(ORX::String(), 0, 0, 0, source);
    if (!step)
        return E_POINTER;
    if (!mSteps)
        return E_FAIL;
    // The container reports the insertion to the watch, which refreshes mStepList; nothing is
    // added to that list directly.
    return mSteps->Append(static_cast<ISequenceStep *>(step.get()));
}

HRESULT Sequence::GetTypeName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = ORX::String("Sequence");
    return S_OK;
}

HRESULT Sequence::GetViewClassId(ClassId *out)
{
    if (!out)
        return E_POINTER;
    // The category goes in the high word and the index in the low one: category 3 gives
    // 0x0003000E. The cast comes before the shift so that a category of 0x8000 or more is not
    // shifted into the sign bit of an int.
    WORD category = 0;
    GetKestraneIdCategory(&category);
    *out = (static_cast<ClassId>(category) << 16) | kViewClassIndex;
    return S_OK;
}

HRESULT Sequence::Clone(IUnknown **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The constructor gives the copy a periodic source with default settings, which stays in use
    // if this one's source cannot be cloned.
    COMPtr<Sequence> copy(new Sequence(ChannelMap(), mName));
    // The copy's own source is a clone of this one's, on the same scheduler.
    COMPtr<IUnknown> ownClone;
    if (COMPtr<IClonable> clonable = QueryAs<IClonable>(mDefaultSource.get()))
        clonable->Clone(ownClone.put());
    if (COMPtr<IStepSource> own = QueryAs<IStepSource>(ownClone.get()))
    {
        // This detaches the copy's first sink and shuts down its first own source. The new sink
        // has to be in place before useSource registers it.
        copy->leaveSources();
        copy->mSink = COMPtr<SequenceSink>::adopt(new SequenceSink(copy.get()));
        copy->mDefaultSource = own;
    }
    // A source set from outside is shared by both sequences; the own one maps to null and so to
    // the copy's own.
    copy->useSource(mSource.get() == mDefaultSource.get() ? nullptr : mSource.get());

    std::vector<COMPtr<ISequenceStep>> steps;
    {
        // Running state is copied too, unlike in Save: the copy has the same index, countdown and
        // pause count. The steps are taken as references and cloned after the locks are released.
        CritSecLock lock(mLock);
        CritSecLock copyLock(copy->mLock);
        copy->mDirection = mDirection;
        copy->mCurrent = mCurrent;
        copy->mDivisor = mDivisor;
        copy->mCountdown = mCountdown;
        copy->mPauses = mPauses;
        copy->mLoop = mLoop;
        steps = mStepList;
    }
    // The copy keeps the times, so the copied steps that follow them follow the copy's.
    copy->SetTiming(mFirst->Resolve(), mUp->Resolve(), mDown->Resolve());
    for (const COMPtr<ISequenceStep> &step : steps)
    {
        COMPtr<ILightSource> look;
        // The look is cloned so that makeStep's renaming and clearing do not touch the original. A
        // step without a look, or whose look cannot be cloned, is left out.
        if (!step || !step->GetLightSource() || FAILED(step->GetLightSource()->Clone(look.put())) || !look)
            continue;
        DWORD first = 0, up = 0, down = 0;
        step->GetTiming(&first, &up, &down);
        ORX::String name;
        step->GetName(&name);
        if (COMPtr<SequenceStep> made = copy->makeStep(name, first, up, down, look.get()))
            copy->mSteps->Append(static_cast<ISequenceStep *>(made.get()));
    }
    *out = COMPtr<IUnknown>(static_cast<ISequence *>(copy.get())).detach();
    return S_OK;
}

HRESULT Sequence::ReleaseReferences()
{
    // Comes first, so no source step can arrive while the steps and the fader are being taken
    // away.
    leaveSources();
    if (mSteps)
        mSteps->Clear();
    COMPtr<SceneAutoFader> fader;
    {
        CritSecLock lock(mLock);
        mStepList.clear();
        // Moved out under the lock, because stepping and rendering read mFader there. Its observer
        // is removed and the reference dropped after the lock is released.
        fader = std::move(mFader);
    }
    if (fader)
        fader->RemoveObserver(ObserverFace());
    return S_OK;
}

// Hangs the sequence itself under the target, not a snapshot of its present look, so the target
// goes on showing the chase as it runs.
HRESULT Sequence::Capture(BYTE level, IScene *target, DWORD)
{
    COMPtr<ICompositeLightSource> composite = QueryAs<ICompositeLightSource>(target);
    if (!composite)
        return target ? E_NOINTERFACE : E_POINTER;
    return composite->AddChild(static_cast<ILightSource *>(this), level);
}

void Sequence::RenderInto(AttributeValues &work)
{
    // An own reference keeps the fader alive if ReleaseReferences runs meanwhile, and lets it
    // render without mLock, so stepping is not held up.
    COMPtr<SceneAutoFader> fader;
    {
        CritSecLock lock(mLock);
        fader = mFader;
    }
    if (fader)
        fader->Render(*work.Data());
}

HRESULT Sequence::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = SequenceClassId();
    return S_OK;
}

HRESULT Sequence::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The field order below is the one Load reads. A new field goes at the end, with kVersion
    // raised and its reading in Load tied to that version.
    WriteUInt32(stream, kVersion);
    HRESULT hr = WriteModulators(stream);
    if (FAILED(hr))
        return hr;
    if (FAILED(hr = stream->WriteObject(mSteps.get())))
        return hr;
    WriteUInt32(stream, mUp->Resolve());
    WriteUInt32(stream, mDown->Resolve());
    // Null marks the own source; Load passes it to useSource, which selects the own one again.
    stream->WriteObjectVersion(mSource.get() == mDefaultSource.get() ? nullptr : mSource.get());
    WriteString(stream, mName);
    DWORD direction = 0;
    DWORD divisor = 0;
    bool loop = true;
    {
        // The settings are copied out together, so the slower writing to the stream does not keep
        // the engine thread waiting for the lock.
        CritSecLock lock(mLock);
        direction = mDirection;
        divisor = mDivisor;
        loop = mLoop;
    }
    stream->WriteUInt8(loop ? 1 : 0);
    WriteUInt32(stream, direction);
    COMPtr<IPersistObject> own = QueryAs<IPersistObject>(mDefaultSource.get());
    if (!own)
        return E_UNEXPECTED;
    // Written even when another source is in use, so the own source's settings are there when the
    // user goes back to it.
    if (FAILED(hr = own->Save(stream)))
        return hr;
    // The countdown, the pause count and the current index are running state and are not kept.
    WriteUInt32(stream, divisor);
    return stream->GetStatus();
}

// Each later version added fields at the end, so the tests below stop where an older record stops:
// one of version 4 ends after the loop flag, and direction, own source and divisor keep their
// present values. A failure returns at once and leaves what was set before it.
HRESULT Sequence::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteDiagnosticLine("Sequence::Read");
    BinInStreamReader reader(stream);
    const DWORD version = ReadVersion(reader, kVersion);
    HRESULT hr = ReadModulators(reader);
    if (FAILED(hr))
        return hr;
    if (mFader)
        mFader->SetChannelMap(ChannelMap());

    COMPtr<IContainer> read;
    if (FAILED(hr = stream->ReadObject(IContainer::iid, read.putVoid())))
        return hr;
    // The steps are gathered and checked first, so a corrupt one fails the load while the old
    // steps are still in place.
    std::vector<COMPtr<IUnknown>> steps;
    DWORD count = 0;
    if (read && SUCCEEDED(read->GetCount(&count)))
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<ISequenceStep> step;
            if (FAILED(read->GetItemAs(i, ISequenceStep::iid, step.putVoid())) || !step)
                return STG_E_DOCFILECORRUPT;
            steps.emplace_back(static_cast<IUnknown *>(step.get()));
        }
    if (mSteps)
    {
        // The existing container is refilled rather than replaced by the one read, because the
        // watch and the relay are attached to it and others may hold it.
        mSteps->Clear();
        for (const COMPtr<IUnknown> &step : steps)
            mSteps->Append(step.get());
    }
    WriteDiagnosticLine("Sequence::Read Steps Done");

    const DWORD up = ReadUInt32(reader);
    const DWORD down = ReadUInt32(reader);
    // Checked before the times are used, so values from a stream that broke off are not set.
    if (FAILED(hr = stream->GetStatus()))
        return hr;
    mUp->Set(up);
    mDown->Set(down);
    if (version >= 2)
    {
        COMPtr<IStepSource> source;
        // A reference that cannot be resolved is no error by itself and falls back to the own
        // source; the status check below catches a broken stream.
        if (FAILED(stream->ReadObjectVersion(IStepSource::iid, source.putVoid())))
            source.reset();
        if (FAILED(hr = stream->GetStatus()))
            return hr;
        useSource(source.get());
    }
    if (version >= 3)
    {
        const ORX::String name = reader.ReadString();
        if (FAILED(hr = stream->GetStatus()))
            return hr;
        mName = name;
    }
    if (version >= 4)
    {
        BYTE loop = 1;
        if (FAILED(hr = stream->ReadUInt8(&loop)))
            return hr;
        SetLoop(loop != 0);
    }
    if (version >= 5)
    {
        const DWORD direction = ReadUInt32(reader);
        if (FAILED(hr = stream->GetStatus()))
            return hr;
        SetDirection(direction);
    }
    if (version >= 6)
    {
        COMPtr<IPersistObject> own = QueryAs<IPersistObject>(mDefaultSource.get());
        if (!own)
            return E_UNEXPECTED;
        if (FAILED(hr = own->Load(stream)))
            return hr;
    }
    // Older records kept no divisor: the sequence steps on every step of its source, as it did then.
    if (version >= 7)
    {
        const DWORD divisor = ReadUInt32(reader);
        if (FAILED(hr = stream->GetStatus()))
            return hr;
        SetDivisor(divisor);
    }
    MarkChanged();
    return S_OK;
}

// The name face is a separate part and not a base, so the interface is handed out here by hand.
HRESULT Sequence::QueryMore(REFIID iid, void **out)
{
    if (iid == INameableObject::iid)
        return HandOut(static_cast<INameableObject *>(&mNameFace), out);
    return E_NOINTERFACE;
}

HRESULT Sequence::NameFace::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    mSequence.SetName(*name);
    return S_OK;
}

// Returned without a reference, so the caller has to take one. No name gives no action.
IAction *Sequence::NameFace::MakeRenameAction(IAutoORXString *newName)
{
    return newName ? new ReNameAction(this, *newName) : nullptr;
}
