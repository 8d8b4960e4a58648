/*
 * Holds a cue's texts in three adjusters and its number in a plain field, and saves and loads them
 * as one record. The setters, Load and the INameableObject face all store text through
 * AssignSilently, so they share one path into the adjusters. FindInterface adds the naming face to
 * those the aggregate already answers for.
 */
#include "kscore/engine/CueInformation.h"

#include "kscore/lib/naming/ReNameAction.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "kscore/lib/util/CueNumber.h"
#include "zaf/client/FrameworkServices.h"

#include <new>

namespace {
// The category of the lighting objects' persistent class ids.
constexpr GUID kCueInformationFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");
} // namespace

CueInformation::CueInformation(IUnknown *outer) : ComAggregate(outer)
{
    AddAdjuster(&mPrompt);
    AddAdjuster(&mNotes);
    AddAdjuster(&mName);
}

CueInformation *CueInformation::Create(IUnknown *outer)
{
    auto *made = new (std::nothrow) CueInformation(outer);
    if (made)
        made->InnerUnknown()->AddRef();
    return made;
}

void CueInformation::GetNumberText(ORX::String *out)
{
    *out = CueNumber(mNumber).GetQText();
}

// The id is made on the first call and kept, so later calls return the same one.
ClassId CueInformation::CueInformationClassId()
{
    static const ClassId id = [] {
        DWORD made = 0;
        MakeDynamicId(&made, kCueInformationFamily, kClassIndex);
        return static_cast<ClassId>(made);
    }();
    return id;
}

HRESULT CueInformation::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = CueInformationClassId();
    return S_OK;
}

HRESULT CueInformation::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // Load reads the fields in exactly this order, so the two must change together.
    WriteUInt32(stream, kVersion);
    WriteString(stream, mPrompt.Value());
    WriteString(stream, mNotes.Value());
    WriteString(stream, mName.Value());
    WriteUInt32(stream, static_cast<DWORD>(mNumber));
    return stream->GetStatus();
}

HRESULT CueInformation::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    // The version is not used, but must be consumed to bring the reader to the prompt.
    ReadUInt32(reader);
    const ORX::String prompt = reader.ReadString();
    const ORX::String notes = reader.ReadString();
    const ORX::String name = reader.ReadString();
    const LONG number = static_cast<LONG>(ReadUInt32(reader));
    // Everything is read into locals first, so a stream that fails part way leaves the present
    // texts and number untouched.
    if (FAILED(stream->GetStatus()))
        return stream->GetStatus();
    mPrompt.AssignSilently(prompt);
    mNotes.AssignSilently(notes);
    mName.AssignSilently(name);
    mNumber = number;
    return S_OK;
}

IUnknown *CueInformation::FindInterface(REFIID iid)
{
    // The face is a member object rather than a base, so it has to be handed out by hand.
    if (iid == INameableObject::iid)
        return &mNameFace;
    return ComAggregate::FindInterface(iid);
}

HRESULT CueInformation::NameFace::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    mOwner.mName.AssignSilently(*name);
    return S_OK;
}

IAutoORXString *CueInformation::NameFace::GetName()
{
    // Points at the name adjuster's own text, not at a copy made for the caller.
    return const_cast<ORX::String *>(&mOwner.mName.Value());
}

IAction *CueInformation::NameFace::MakeRenameAction(IAutoORXString *newName)
{
    return newName ? new ReNameAction(this, *newName) : nullptr;
}
