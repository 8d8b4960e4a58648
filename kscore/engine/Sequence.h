#pragma once
// A sequence (chase): an effect that steps through its ordered steps, fading from the look on stage to
// the next step's look over the sequence's up and down times on its private automatic fader, whose output
// is the sequence's. A step source drives it (its own periodic source until another is set); commands step
// it forwards, backwards or at random at once. Show object type 2 ("Effect").
//
// The step sources hold a small sink of the sequence, not the sequence itself: a sequence that nobody
// holds any more goes, leaves its source and takes its own source off the scheduler, instead of being kept
// alive (and stepped) by its source for ever.
//
// Random steps draw r from 0 to 32767 and take step (r x count) / 32767, the last step at most; the draw
// is a seeded generator that tests may replace.
//
// Threads: step sources step the sequence on the engine thread while the GUI thread edits it. The stepping
// state (index, countdown, pause, direction, divisor, loop, the draw) and a copy of the step list, taken
// again on the GUI thread whenever the steps container changes, are guarded by the sequence's lock, which
// is held while the fader is loaded; the engine thread takes no reference while it steps.
//
// Record: u32 version 6, the modulators, the steps container as a persistent object, the up and down times
// (u32), the current step source as an object reference (none for the sequence's own), the name, the loop
// flag (u8), the direction (u32), then the own periodic source's record. Versions 1 to 5 stop after the
// times, the source, the name, the loop flag and the direction; a newer version throws NeedAppUpdate. A
// reference to a step source the show does not know selects the sequence's own.

#include "kscore/engine/IEffect.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/ISubScene.h"
#include "kscore/engine/LightSource.h"
#include "kscore/engine/SceneAutoFader.h"
#include "kscore/engine/SequenceStep.h"
#include "kscore/lib/util/CriticalSection.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IClonable.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IPersistObject.h"

#include <functional>
#include <vector>

class SequenceSink;
class SequenceStepsWatch;

class Sequence final
    : public ComObject<ISequence, Also<INamedScene>, IStepSink, IEffect, IKSObject, IPersistObject,
                       IViewableObject, IClonable, ISubScene, IObjectLifeTime, Mixin<LightSource>,
                       Also<ILightSource, LightSource>, Also<ILightSourceObserver, LightSource>>
{
public:
    static constexpr LONG kObjectType = 2;
    // Version 7 adds the divisor, which a user sets in the properties window and expects back.
    static constexpr DWORD kVersion = 7;
    static constexpr WORD kClassIndex = 1;
    // The view class of sequences in the show's id category.
    static constexpr WORD kViewClassIndex = 14;
    static constexpr DWORD kTypeWord = 0x80000001;
    // The own periodic source: its period, and the identity that marks it as no built-in source.
    static constexpr DWORD kDefaultPeriodMs = 1000;
    static constexpr DWORD kDefaultSourceIdentity = 0xFFFFFFFF;
    // The largest draw of a random step.
    static constexpr DWORD kRandomMax = 32767;
    // The name of the undoable step insertion.
    static constexpr const char *kAddStepActionName = "Add Sequence Step";

    // Draws r, 0 to kRandomMax.
    using RandomDraw = std::function<DWORD()>;
    // A generator with the seed that draws evenly from 0 to kRandomMax.
    static RandomDraw SeededDraw(unsigned seed);

    // On the map: its automatic fader on the map's fade pool and its own periodic source on the map's
    // scheduler (none without one: the source then steps only when stepped by hand).
    Sequence(IChannelMap *map, const ORX::String &name);

    // INamedScene
    ORX::String GetName() override;
    void SetName(const ORX::String &name) override;

    // ISequence
    HRESULT GetNameText(ORX::String *out) override;
    HRESULT GetSteps(IContainer **out) override;
    HRESULT SetStepSource(IStepSource *source) override;
    HRESULT GetStepSource(IStepSource **out) override;
    HRESULT SetDivisor(DWORD divisor) override;
    HRESULT GetDivisor(DWORD *divisor) override;
    HRESULT SetDirection(DWORD direction) override;
    HRESULT GetDirection(DWORD *direction) override;
    HRESULT SetTiming(DWORD first, DWORD up, DWORD down) override;
    HRESULT GetTiming(DWORD *first, DWORD *up, DWORD *down) override;
    HRESULT Unpause() override;
    HRESULT Pause() override;
    HRESULT StepForward() override;
    HRESULT StepBackward() override;
    HRESULT IsPaused(WORD *paused) override;
    HRESULT GetDefaultStepSource(IStepSource **out) override;
    bool GetLoop() override;
    void SetLoop(bool loop) override;
    // Also IEffect's and ISubScene's: the sequence's one properties window.
    HRESULT ShowView(HWND parent, IUnknown *show) override;
    // Also IStepSink's.
    HRESULT Step() override;
    // Executes the insertion at once; the undoable action for an undo history is CreateAddStepAction's.
    HRESULT AddStep(LONG index, const ORX::String &name, DWORD first, DWORD up, DWORD down,
                    ILightSource *source) override;
    HRESULT AppendStep(ILightSource *source) override;

    // The "Add Sequence Step" action that inserts a new step at the index (-1 appends), not yet done;
    // null without a look.
    COMPtr<IAction> CreateAddStepAction(LONG index, const ORX::String &name, DWORD first, DWORD up,
                                        DWORD down, ILightSource *source);

    // IEffect
    bool IsSeparateEffect() override { return false; }
    LONG GetUseCount() override { return ObserverCount(); }

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

    // ISubScene: "Sequence".
    HRESULT GetTypeName(ORX::String *out) override;
    DWORD GetTypeWord() override { return kTypeWord; }

    // IViewableObject: the sequence view's class.
    HRESULT GetViewClassId(ClassId *out) override;

    // IClonable: a copy with the same settings, times and copied steps, through its ISequence face.
    HRESULT Clone(IUnknown **out) override;

    // IObjectLifeTime: empties the steps, lets the fader go, leaves the step source and takes the own
    // source off the scheduler.
    HRESULT ReleaseReferences() override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // ILightSource: a capture hangs the sequence under the target; a restart goes back to the start.
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;
    HRESULT Restart() override;

    // The index of the step last gone to.
    LONG CurrentIndex();
    // Replaces the draw of random steps.
    void SetRandomDraw(RandomDraw draw);
    SceneAutoFader *Fader() const { return mFader.get(); }

    // The sequence's class id in the lighting objects' category.
    static ClassId SequenceClassId();

protected:
    void RenderInto(AttributeValues &work) override;
    // INameableObject, which cannot be a base: its GetName differs from INamedScene's by its result only.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    friend class SequenceStepsWatch;

    class NameFace final : public ComPart<INameableObject>
    {
    public:
        explicit NameFace(Sequence &sequence)
            : ComPart(static_cast<ISequence *>(&sequence)), mSequence(sequence)
        {
        }
        HRESULT SetName(IAutoORXString *name) override;
        IAutoORXString *GetName() override { return &mSequence.mName; }
        // The undoable rename, no reference yet.
        IAction *MakeRenameAction(IAutoORXString *newName) override;

    private:
        Sequence &mSequence;
    };

    ~Sequence() override;

    // A new step of the look, named, with the three times set against the sequence's; null without a look.
    COMPtr<SequenceStep> makeStep(const ORX::String &name, DWORD first, DWORD up, DWORD down,
                                  ILightSource *source);
    // The step list copied from the container; GUI thread.
    void takeSteps();
    // Under the lock: goes to step i when there is one; true when it went.
    bool goTo(LONG index);
    bool stepForward();
    bool stepBackward();
    bool stepRandom();
    // Leaves the present source and registers with the new one (null: the own one).
    void useSource(IStepSource *source);
    void leaveSources();

    ORX::String mName;
    NameFace mNameFace{*this};
    COMPtr<SceneAutoFader> mFader;
    COMPtr<IContainer> mSteps;
    COMPtr<SequenceStepsWatch> mStepsWatch;
    COMPtr<SequenceSink> mSink;
    COMPtr<IStepSource> mSource;
    COMPtr<IStepSource> mDefaultSource;

    // Guards everything below it.
    sys::CriticalSection mLock;
    std::vector<COMPtr<ISequenceStep>> mStepList;
    DWORD mDirection = kForwards;
    LONG mCurrent = 0;
    DWORD mDivisor = 0;
    DWORD mCountdown = 0;
    LONG mPauses = 0;
    bool mLoop = true;
    RandomDraw mDraw;
    std::shared_ptr<InheritableValue> mFirst = std::make_shared<InheritableValue>();
    std::shared_ptr<InheritableValue> mUp = std::make_shared<InheritableValue>();
    std::shared_ptr<InheritableValue> mDown = std::make_shared<InheritableValue>();
};

// A new sequence on the map with that name, no reference taken yet.
Sequence *CreateSequence(IChannelMap *map, const ORX::String &name);
