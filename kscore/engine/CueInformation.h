#pragma once
// The number, name, prompt and notes of one cue. A cue aggregates one and hands out its faces; prompt,
// notes and name are text adjusters on the object's own site, so pages, grids and undo edit them like any
// other adjuster, and a rename through INameableObject is the same name.

#include "kscore/engine/ICueInformation.h"
#include "kscore/lib/adjust/AdjusterSite.h"
#include "kscore/lib/adjust/StringAdjuster.h"
#include "platform/com/ComPart.h"
#include "platform/com/PolyObject.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/IPersistObject.h"

template <class T> class ZAFAggregatableClass;

class CueInformation final : public ComAggregate<ICueInformation, IPersistObject, AdjusterSite>
{
public:
    static constexpr DWORD kPromptAdjusterId = 0x80118010;
    static constexpr DWORD kNotesAdjusterId = 0x80118011;
    static constexpr DWORD kNameAdjusterId = 0x80118012;
    static constexpr DWORD kPromptMessageId = 0x82000010;
    static constexpr DWORD kNotesMessageId = 0x82000011;
    static constexpr DWORD kNameMessageId = 0x82000012;
    static constexpr DWORD kVersion = 1;
    static constexpr WORD kClassIndex = 4;

    // Aggregated into the outer cue, or alone with a null outer. The caller owns the inner IUnknown's one
    // reference (InnerUnknown).
    static CueInformation *Create(IUnknown *outer);

    // ICueInformation
    void GetNumberText(ORX::String *out) override;
    void SetNumber(LONG hundredths) override { mNumber = hundredths; }
    LONG GetNumber() override { return mNumber; }
    void SetPrompt(const ORX::String &text) override { mPrompt.AssignSilently(text); }
    void GetPrompt(ORX::String *out) override { *out = mPrompt.Value(); }
    void SetNotes(const ORX::String &text) override { mNotes.AssignSilently(text); }
    void GetNotes(ORX::String *out) override { *out = mNotes.Value(); }
    void SetName(const ORX::String &text) override { mName.AssignSilently(text); }
    void GetName(ORX::String *out) override { *out = mName.Value(); }
    Adjuster *GetPromptAdjuster() override { return &mPrompt; }
    Adjuster *GetNotesAdjuster() override { return &mNotes; }
    Adjuster *GetNameAdjuster() override { return &mName; }

    // IPersistObject: version 1, prompt, notes, name, number. Any version reads the same way.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    static ClassId CueInformationClassId();

protected:
    IUnknown *FindInterface(REFIID iid) override;

private:
    // The INameableObject face, on the controller's count: its name is the name adjuster's text.
    class NameFace final : public ComPart<INameableObject>
    {
    public:
        explicit NameFace(CueInformation &owner) : ComPart(owner.Controller()), mOwner(owner) {}
        HRESULT SetName(IAutoORXString *name) override;
        IAutoORXString *GetName() override;
        IAction *MakeRenameAction(IAutoORXString *newName) override;

    private:
        CueInformation &mOwner;
    };

    // The framework's class object makes it aggregated under a cue.
    friend class ZAFAggregatableClass<CueInformation>;
    explicit CueInformation(IUnknown *outer);
    ~CueInformation() override = default;

    ADJ::StringAdjuster mPrompt{Adjuster::StaticLifetime, kPromptAdjusterId, kPromptMessageId};
    ADJ::StringAdjuster mNotes{Adjuster::StaticLifetime, kNotesAdjusterId, kNotesMessageId};
    ADJ::StringAdjuster mName{Adjuster::StaticLifetime, kNameAdjusterId, kNameMessageId};
    LONG mNumber = 0;
    NameFace mNameFace{*this};
};
