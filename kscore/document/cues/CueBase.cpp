/*
 * Keeps and stores what cues of all types have in common, and turns the start of a cue into a
 * submaster page load on the show's engine. Construction makes an information object aggregated
 * into the cue, and QueryMore passes interface requests on to it. Macros come from the
 * constructor, SetMacros or Load, and GetMacros hands them out. Save and Load must agree field by
 * field: the version comes first and tells Load which of the later fields exist.
 */
#include "kscore/document/cues/CueBase.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/cues/CuePropertySheet.h"
#include "kscore/engine/CueInformation.h"
#include "kscore/engine/LightingEngine.h"
#include "kscore/lib/naming/StreamShorthands.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/ZafIds.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
COMPtr<IMacro> newEmptyMacro()
{
    COMPtr<IMacro> macro;
    if (IObjectFactory *factory = GetObjectFactory())
        factory->CreateInstance(nullptr, ZafClass::Macro, IMacro::iid, macro.putVoid());
    return macro;
}

// Null for a macro that plays nothing.
COMPtr<IMacro> actionOf(IMacro *macro)
{
    DWORD count = 0;
    // A macro whose count cannot be read is treated like an empty one.
    if (!macro || FAILED(macro->GetMessageCount(&count)) || count == 0)
        return {};
    return COMPtr<IMacro>(macro);
}

// A macro of its own for a copied cue, so that editing one cue's actions leaves the other's; the same
// macro when it cannot be copied.
COMPtr<IMacro> copyOf(IMacro *macro)
{
    if (!macro)
        return {};
    COMPtr<IMacro> copy;
    if (FAILED(macro->Clone(copy.put())) || !copy)
        return COMPtr<IMacro>(macro);
    return copy;
}

} // namespace

LONG CueBase::MillisecondsOf(double seconds)
{
    // Truncation drops part milliseconds: 1.2345 s gives 1234, and -0.0015 s gives -1.
    const double ms = std::trunc(seconds * 1000.0);
    // NaN has to go first, because std::clamp would let it through to the cast.
    if (std::isnan(ms))
        return 0;
    // Converting a double outside LONG's range is undefined, so the clamp precedes the cast: 1e10
    // s ends as 2147483647.
    return static_cast<LONG>(std::clamp(ms, -2147483648.0, 2147483647.0));
}

CueBase::CueBase(ICueClass *cueClass, IUnknown *document, Origin origin)
    : mDocument(document), mClass(cueClass), mMacrosAwaitRead(origin == Origin::Stream)
{
    makeInformation();
    mLinkTime.SetClampedTime(0);
    mLinkTime.SetName(u"Link Time");
    if (!mMacrosAwaitRead)
    {
        mStartMacro = newEmptyMacro();
        mEndMacro = newEmptyMacro();
    }
}

CueBase::CueBase(const CueBase &other)
    : SharedComObject(), mLinkTime(other.mLinkTime), mFollow(other.mFollow), mSubPage(other.mSubPage),
      mDocument(other.mDocument), mClass(other.mClass), mStartMacro(copyOf(other.mStartMacro.get())),
      mEndMacro(copyOf(other.mEndMacro.get()))
{
    // The copied adjuster belongs to no site until the cue type adds it to its own.
    mLinkTime.SetSite(nullptr);
    // The information is made anew rather than shared, because an aggregate is bound to one outer
    // object; its texts are then copied across one by one.
    makeInformation();
    if (mInfo && other.mInfo)
    {
        ORX::String text;
        mInfo->SetNumber(other.mInfo->GetNumber());
        other.mInfo->GetName(&text);
        mInfo->SetName(text);
        other.mInfo->GetPrompt(&text);
        mInfo->SetPrompt(text);
        other.mInfo->GetNotes(&text);
        mInfo->SetNotes(text);
    }
}

CueBase::~CueBase() = default;

void CueBase::makeInformation()
{
    // The count is the creator's one already, so the aggregate's queries cannot destroy the cue. The
    // framework makes the information as it does for every kind of cue; before the core's classes are
    // registered the cue makes it itself.
    IUnknown *outer = static_cast<ICue *>(this);
    // COM lets an aggregated object be created only by asking for IUnknown, which yields the inner
    // unknown that the cue owns.
    if (IObjectFactory *factory = GetObjectFactory())
        factory->CreateInstance(outer, CueInformation::CueInformationClassId(), IID_IUnknown,
                                mInformation.putVoid());
    if (!mInformation)
        if (CueInformation *made = CueInformation::Create(outer))
            mInformation = COMPtr<IUnknown>::adopt(made->InnerUnknown());
    // Kept without a count: the face counts on the cue itself.
    if (mInformation &&
        SUCCEEDED(mInformation->QueryInterface(ICueInformation::iid, reinterpret_cast<void **>(&mInfo))))
        mInfo->Release();
}

HRESULT CueBase::QueryMore(REFIID iid, void **out)
{
    if (!mInformation || iid == IPersistObject::iid)
        return E_NOINTERFACE;
    return mInformation->QueryInterface(iid, out);
}

HRESULT CueBase::OnStarted(IUnknown *document)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    LightingEngine *engine = show ? show->GetLightingEngine() : nullptr;
    // The engine comes from the document passed in, not from mDocument, so a cue starts on
    // whichever show runs it.
    if (!engine)
        return E_FAIL;
    engine->Face().LoadSubmasterPage(mSubPage);
    return S_OK;
}

HRESULT CueBase::GetFollowTimeAdjuster(IAdjuster **out)
{
    // The temporary pointer takes a reference and detach leaves it to the caller, who must release
    // it; the other getters of interfaces here do the same.
    if (!out)
        return E_POINTER;
    *out = COMPtr<IAdjuster>(&mLinkTime).detach();
    return S_OK;
}

HRESULT CueBase::GetFollowAction(CueFollowAction *action)
{
    if (!action)
        return E_POINTER;
    *action = mFollow;
    return S_OK;
}

HRESULT CueBase::SetFollowAction(const CueFollowAction &follow)
{
    mFollow = follow;
    return S_OK;
}

HRESULT CueBase::GetMacros(IUnknown **start, IUnknown **end)
{
    // A missing macro is no error: its output is null and the result is still S_OK.
    if (!start || !end)
        return E_POINTER;
    *start = mStartMacro ? COMPtr<IUnknown>(mStartMacro.get()).detach() : nullptr;
    *end = mEndMacro ? COMPtr<IUnknown>(mEndMacro.get()).detach() : nullptr;
    return S_OK;
}

HRESULT CueBase::SetMacros(IMacro *start, IMacro *end)
{
    // An empty macro is dropped here, so after SetMacros with one, GetMacros returns null and Save
    // writes a null object.
    mStartMacro = actionOf(start);
    mEndMacro = actionOf(end);
    return S_OK;
}

HRESULT CueBase::GetCueInformation(ICueInformation **out)
{
    if (!out)
        return E_POINTER;
    *out = mInfo ? COMPtr<ICueInformation>(mInfo).detach() : nullptr;
    return mInfo ? S_OK : E_FAIL;
}

HRESULT CueBase::GetCueClass(ICueClass **out)
{
    if (!out)
        return E_POINTER;
    *out = mClass ? COMPtr<ICueClass>(mClass).detach() : nullptr;
    return mClass ? S_OK : E_FAIL;
}

HRESULT CueBase::SetSubPage(const ORX::String &name)
{
    mSubPage = name;
    return S_OK;
}

HRESULT CueBase::GetSubPage(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = mSubPage;
    return S_OK;
}

HRESULT CueBase::ShowProperties(HWND parent, IUnknown *document)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    return OpenCuePropertySheet(parent, this, show.get());
}

HRESULT CueBase::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    return mClass ? mClass->GetClassId(id) : E_FAIL;
}

HRESULT CueBase::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The order of these writes is the stored format. A new field belongs at the end, with a
    // higher kVersion and a matching version test in Load.
    WriteUInt32(stream, kVersion);
    stream->WriteObjectVersion(mDocument);
    if (COMPtr<IPersistObject> information = QueryAs<IPersistObject>(mInformation.get()))
        information->Save(stream);
    // Stored in seconds, so 1500 ms is written as 1.5.
    stream->WriteDouble(mLinkTime.Time() / 1000.0);
    WriteUInt32(stream, static_cast<DWORD>(mFollow.kind));
    WriteUInt32(stream, static_cast<DWORD>(mFollow.number));
    stream->WriteUInt8(mFollow.autoFollow ? 1 : 0);
    stream->WriteObject(mStartMacro.get());
    stream->WriteObject(mEndMacro.get());
    WriteString(stream, mSubPage);
    return stream->GetStatus();
}

HRESULT CueBase::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    // A newer form is read as far as this one knows it.
    const DWORD version = std::min(ReadUInt32(reader), kVersion);
    // The exchange stands first so that the flag is cleared whatever the version. A first read of
    // version 2 makes two empty macros; a later read of such a form keeps the macros the cue has.
    if (std::exchange(mMacrosAwaitRead, false) && version < 3)
    {
        mStartMacro = newEmptyMacro();
        mEndMacro = newEmptyMacro();
    }
    COMPtr<IKestraneDocument> document;
    stream->ReadObjectVersion(IKestraneDocument::iid, document.putVoid());
    // The stream's document replaces the one given at construction, and becomes null if the stream
    // yields none.
    mDocument = document.get();
    if (COMPtr<IPersistObject> information = QueryAs<IPersistObject>(mInformation.get()))
        information->Load(stream);
    // Fields newer than the stored version keep their present values: version 2 brings the follow
    // time and action but leaves macros and page alone.
    if (version >= 1)
    {
        double seconds = 0;
        stream->ReadDouble(&seconds);
        mLinkTime.SetClampedTime(MillisecondsOf(seconds));
    }
    if (version >= 2)
    {
        mFollow.kind = static_cast<LONG>(ReadUInt32(reader));
        mFollow.number = static_cast<LONG>(ReadUInt32(reader));
        BYTE autoRun = 0;
        stream->ReadUInt8(&autoRun);
        mFollow.autoFollow = autoRun != 0;
    }
    if (version >= 3)
    {
        // Cleared first, so that a read which delivers nothing leaves no macro instead of the
        // earlier one.
        mStartMacro = nullptr;
        mEndMacro = nullptr;
        stream->ReadObject(IMacro::iid, mStartMacro.putVoid());
        stream->ReadObject(IMacro::iid, mEndMacro.putVoid());
    }
    if (version >= 4)
        mSubPage = reader.ReadString();
    // The reads are not checked singly; the stream's status reports the outcome, and fields
    // already set stay set.
    return stream->GetStatus();
}
