/*
 * Pairs a look with three times, each of which can inherit from a parent given at construction.
 * The step stores no name: reading and renaming go through to the look, and clipboard calls are
 * passed on to it as well. Saving writes plain numbers, so a loaded step has times of its own and
 * no parents.
 */
#include "kscore/engine/SequenceStep.h"

#include "kscore/lib/naming/ReNameAction.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "zaf/client/Diagnostics.h"
#include "zaf/client/FrameworkServices.h"

namespace {
constexpr GUID kSequenceStepClassFamily = MakeGuid("{02F52D21-41EB-11D4-9240-3212C7000000}");
} // namespace

// mNamed is a second interface to the same look and stays null when the look has no name; the
// methods below check for that.
SequenceStep::SequenceStep(ILightSource *source, const Parents &parents)
    : mSource(source), mNamed(QueryAs<INamedScene>(source))
{
    for (int t = 0; t < kTimeCount; ++t)
        mTimes[t] = std::make_shared<InheritableValue>(parents[t]);
}

ClassId SequenceStep::StepClassId()
{
    static const ClassId id = [] {
        DWORD made = 0;
        MakeDynamicId(&made, kSequenceStepClassFamily, kClassIndex);
        return static_cast<ClassId>(made);
    }();
    return id;
}

HRESULT SequenceStep::GetTiming(DWORD *first, DWORD *up, DWORD *down)
{
    if (!first || !up || !down)
        return E_POINTER;
    *first = mTimes[kFirst]->Resolve();
    *up = mTimes[kUp]->Resolve();
    *down = mTimes[kDown]->Resolve();
    return S_OK;
}

// A look without a name still gives an empty string in the result, along with the error.
HRESULT SequenceStep::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = GetName();
    return mNamed ? S_OK : E_UNEXPECTED;
}

ORX::String SequenceStep::GetName()
{
    return mNamed ? mNamed->GetName() : ORX::String();
}

// Renames the look itself, so other holders of that look see the new name too. Observers are told
// afterwards and therefore read the new name; without a named look nothing changes and nobody is
// told.
void SequenceStep::SetName(const ORX::String &name)
{
    if (!mNamed)
        return;
    mNamed->SetName(name);
    mObservers->NotifyAll();
}

HRESULT SequenceStep::CanCopy(IUnknown *document)
{
    // The look does the copying. One that has no clipboard interface gives E_NOINTERFACE, here and
    // in the two methods below.
    COMPtr<ICopyClipboard> copy = QueryAs<ICopyClipboard>(mSource.get());
    return copy ? copy->CanCopy(document) : E_NOINTERFACE;
}

HRESULT SequenceStep::CopyToClipboard(IUnknown *document)
{
    COMPtr<ICopyClipboard> copy = QueryAs<ICopyClipboard>(mSource.get());
    return copy ? copy->CopyToClipboard(document) : E_NOINTERFACE;
}

HRESULT SequenceStep::GetClipboardFormatName(ORX::String *out)
{
    COMPtr<ICopyClipboard> copy = QueryAs<ICopyClipboard>(mSource.get());
    return copy ? copy->GetClipboardFormatName(out) : E_NOINTERFACE;
}

HRESULT SequenceStep::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    if (!mSource)
        return E_UNEXPECTED;
    // A step holds a plain look: children hung under it since it was made go before it is stored.
    mSource->ClearChildren();
    WriteUInt32(stream, kVersion);
    if (const HRESULT hr = stream->WriteObject(mSource.get()); FAILED(hr))
        return hr;
    // Resolved values are stored: a step that inherits an up time of 2000 writes 2000, and after
    // loading keeps it whatever its old parent does.
    for (const auto &time : mTimes)
        WriteUInt32(stream, time->Resolve());
    return stream->GetStatus();
}

// Reads into locals and takes them over once the stream's status is good, so a failed load leaves
// the step as it was.
HRESULT SequenceStep::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    WriteDiagnosticLine("SequenceStep::Read");
    BinInStreamReader reader(stream);
    ReadVersion(reader, kVersion);
    COMPtr<ILightSource> source;
    HRESULT hr = stream->ReadObject(ILightSource::iid, source.putVoid());
    if (FAILED(hr))
        return hr;
    COMPtr<INamedScene> named = QueryAs<INamedScene>(source.get());
    // Stricter than the constructor: a stored look without a name counts as corrupt.
    if (!named)
        return STG_E_DOCFILECORRUPT;
    DWORD times[kTimeCount] = {};
    for (DWORD &time : times)
        time = ReadUInt32(reader);
    if (FAILED(hr = stream->GetStatus()))
        return hr;
    mSource = std::move(source);
    mNamed = std::move(named);
    // Read values have no parent: they are the step's own.
    for (int t = 0; t < kTimeCount; ++t)
        mTimes[t] = std::make_shared<InheritableValue>();
    for (int t = 0; t < kTimeCount; ++t)
        mTimes[t]->Set(times[t]);
    return S_OK;
}

HRESULT SequenceStep::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = StepClassId();
    return S_OK;
}

HRESULT SequenceStep::QueryMore(REFIID iid, void **out)
{
    if (iid == INameableObject::iid)
        return HandOut(static_cast<INameableObject *>(&mNameFace), out);
    return E_NOINTERFACE;
}

COMPtr<INameableObject> SequenceStep::lookName() const
{
    return QueryAs<INameableObject>(mSource.get());
}

HRESULT SequenceStep::NameFace::SetName(IAutoORXString *name)
{
    if (!name)
        return E_POINTER;
    if (!mStep.mNamed)
        return E_UNEXPECTED;
    mStep.SetName(*name);
    return S_OK;
}

IAutoORXString *SequenceStep::NameFace::GetName()
{
    // The string comes from the look's own interface, or is null when the look does not offer one.
    COMPtr<INameableObject> look = mStep.lookName();
    return look ? look->GetName() : nullptr;
}

IAction *SequenceStep::NameFace::MakeRenameAction(IAutoORXString *newName)
{
    // Without a named look a rename would fail, so no action is made. The action is returned
    // without a reference.
    return newName && mStep.mNamed ? new ReNameAction(this, *newName) : nullptr;
}
