#pragma once
// The repeat step of a macro (class id 0x80000006): a block whose inner steps the player plays a
// given number of times.
//
// Stored form: the block's form (id message, inner list), then the repeat count as u32.

#include "zaf/messages/BlockMessageBase.h"

inline constexpr ClassId kMacroRepeatMessageClassId = 0x80000006;
inline constexpr ZAFId kMacroRepeatMessageId = 0x80010018;

class MacroRepeatMessage final : public BlockMessageBase
{
public:
    // A repeat step of the count: id 0x80010018, flags 0, an empty inner list; one reference.
    // E_FAIL when the framework cannot make the list.
    static HRESULT Create(DWORD count, IMessage **out);
    // An empty repeat message (id 0, flags 0, count 0) for a stream to fill; one reference.
    static HRESULT CreateEmpty(IMessage **out);

    // The block form, then the count; a failing part is answered and the count is kept.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

    // A copy with clones of the inner steps and the same count; null when the list could not be
    // copied.
    ZAFIdMessage *Duplicate() const override;
    ClassId GetStaticClassId() const override { return kMacroRepeatMessageClassId; }

    DWORD Count() const { return mCount; }

private:
    MacroRepeatMessage(ZAFId id, DWORD count);
    MacroRepeatMessage(const MacroRepeatMessage &source) = default;
    ~MacroRepeatMessage() override = default;

    DWORD mCount;
};

// The class object of repeat messages: a stream reader that meets one makes it through here. The
// host registers it with its other static class objects.
class MacroRepeatMessageClass final
    : public ComObject<IPersistClassObject, Also<IZAFClassObject>, Also<IGenericClassObject>>
{
public:
    // Class id 0x80000006, no category, "class MacroRepeatMessage".
    HRESULT GetClassId(ClassId *id) override;
    HRESULT GetCategory(const GUID **category) override;
    HRESULT GetClassName(ORX::String *name) override;
    // An empty repeat message; aggregation is refused with E_FAIL.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override;
    // A repeat message loaded from the stream; the load's failure is answered and nothing is made.
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;

private:
    ~MacroRepeatMessageClass() override = default;
};
