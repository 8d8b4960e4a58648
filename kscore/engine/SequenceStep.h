#pragma once
// One step of a sequence: a look (a light source, a scene) and three times. The step's name is its scene's.
// A step made by a sequence follows the sequence's times where it was given the same values (see
// InheritableValue); a step read from a show keeps the values it read.
//
// The step tells its observers (ISimpleObservers) after every rename, its undo and redo included, so the
// lists of its sequence's steps (the steps grid, the explorer's step nodes) follow through the steps
// container's relay (ItemChangeRelay.h).
//
// A step without a look (one made to be read, before it is read) has no name: asking its name answers
// E_UNEXPECTED with an empty name, renaming it E_UNEXPECTED (and no rename action), copying it E_NOINTERFACE.
//
// Record: u32 version 1, the look as a persistent object, then the first, up and down times (u32 each,
// effective values). A newer version throws NeedAppUpdate; a record without a look, or a look that has no
// name, is refused.
//
// Threads: the GUI thread makes, edits and stores steps; the engine thread reads a step's look while the
// sequence steps, under the sequence's lock.

#include "kscore/engine/ILightSource.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/IShowClipboard.h"
#include "kscore/engine/InheritableValue.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IPersistObject.h"

#include <array>

class SequenceStep final : public ComObject<ISequenceStep, IPersistObject, INamedScene, ICopyClipboard,
                                            ISimpleObservers, Mixin<NamedObjectDiags<"SequenceStep">>>
{
public:
    static constexpr DWORD kVersion = 1;
    static constexpr WORD kClassIndex = 7;
    enum Time
    {
        kFirst,
        kUp,
        kDown,
        kTimeCount
    };
    using Parents = std::array<InheritableValue::Parent, kTimeCount>;

    // A step to be read from a stream: no look yet.
    SequenceStep() = default;
    // A step of the look (kept with a reference) whose times follow the parents' (each may be null).
    SequenceStep(ILightSource *source, const Parents &parents);

    // ISequenceStep
    ILightSource *GetLightSource() override { return mSource.get(); }
    HRESULT GetTiming(DWORD *first, DWORD *up, DWORD *down) override;
    HRESULT GetName(ORX::String *out) override;

    // INamedScene: the look's name. A rename tells the step's observers.
    ORX::String GetName() override;
    void SetName(const ORX::String &name) override;

    // ISimpleObservers: the step's observers, told after each rename.
    HRESULT Add(ISimpleObserver *observer) override { return mObservers->Add(observer); }
    HRESULT Remove(ISimpleObserver *observer) override { return mObservers->Remove(observer); }
    HRESULT NotifyAll() override { return mObservers->NotifyAll(); }

    // ICopyClipboard: the look's.
    HRESULT CanCopy(IUnknown *document) override;
    HRESULT CopyToClipboard(IUnknown *document) override;
    HRESULT GetClipboardFormatName(ORX::String *out) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // The step's class id in the lighting objects' category.
    static ClassId StepClassId();

    InheritableValue &Value(Time which) { return *mTimes[which]; }

protected:
    // INameableObject, which cannot be a base: its GetName differs from INamedScene's by its result only.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    // The step's INameableObject face: the look's name, renamed undoably on the step.
    class NameFace final : public ComPart<INameableObject>
    {
    public:
        explicit NameFace(SequenceStep &step) : ComPart(static_cast<ISequenceStep *>(&step)), mStep(step) {}
        HRESULT SetName(IAutoORXString *name) override;
        IAutoORXString *GetName() override;
        IAction *MakeRenameAction(IAutoORXString *newName) override;

    private:
        SequenceStep &mStep;
    };

    ~SequenceStep() override = default;
    COMPtr<INameableObject> lookName() const;

    COMPtr<ILightSource> mSource;
    COMPtr<INamedScene> mNamed;
    std::array<std::shared_ptr<InheritableValue>, kTimeCount> mTimes{std::make_shared<InheritableValue>(),
                                                                     std::make_shared<InheritableValue>(),
                                                                     std::make_shared<InheritableValue>()};
    NameFace mNameFace{*this};
    COMPtr<SimpleObservers> mObservers{new SimpleObservers};
};
