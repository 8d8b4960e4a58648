#pragma once
// The least form of a sequence that the engine's effect operations need: a named effect on a channel map
// (show object type 2, "Effect"), told apart from other effects by ISequence, whose use count is the
// number of composites and observers that hold it. It has no steps, step source or fader yet and so
// renders nothing; those come with the playback objects.

#include "kscore/engine/IEffect.h"
#include "kscore/engine/ISequence.h"
#include "kscore/engine/LightSource.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IKSObject.h"
#include "zaf/interfaces/INameableObject.h"

class Sequence final
    : public ComObject<ISequence, Also<INamedScene>, IEffect, IKSObject, Mixin<LightSource>,
                       Also<ILightSource, LightSource>, Also<ILightSourceObserver, LightSource>>
{
public:
    static constexpr LONG kObjectType = 2;

    Sequence(IChannelMap *map, const ORX::String &name);

    // INamedScene
    ORX::String GetName() override { return mName; }
    void SetName(const ORX::String &name) override { mName = name; }

    // IEffect: the sequence's one properties window, through the operator windows.
    HRESULT ShowView(HWND parent, DWORD value) override;
    bool IsSeparateEffect() override { return false; }
    LONG GetUseCount() override { return ObserverCount(); }

    // IKSObject
    LONG GetObjectType() override { return kObjectType; }

protected:
    // INameableObject, which cannot be a base: its GetName differs from INamedScene's by its result only.
    HRESULT QueryMore(REFIID iid, void **out) override;

private:
    // The sequence's INameableObject face, on the sequence's reference count.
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

    ~Sequence() override = default;

    ORX::String mName;
    NameFace mNameFace{*this};
};

// A new sequence on the map with that name, no reference taken yet.
Sequence *CreateSequence(IChannelMap *map, const ORX::String &name);
