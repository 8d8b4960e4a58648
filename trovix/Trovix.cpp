/*
 * Holds a media file name and passes the cue list's commands on to an executor that does the
 * playing. Loading from the executors hands over the file name and the cue and keeps a weak link
 * back; Start, Hold and Resume look that link up afresh and return S_OK when it is gone. Loading
 * from a stream is a separate overload that restores the stored cue.
 */
#include "trovix/Trovix.h"

#include "kscore/lib/naming/StreamShorthands.h"
#include "trovix/TrovixPage.h"

#include <new>

COMPtr<Trovix> Trovix::Create(ICueClass *cueClass, IUnknown *document, Origin origin)
{
    return COMPtr<Trovix>::adopt(new (std::nothrow) Trovix(cueClass, document, origin));
}

// The weak link is copied too, so a clone of a loaded cue reaches the same executor without being
// loaded itself.
Trovix::Trovix(const Trovix &other)
    : ComObjectMore(other), mFileName(other.mFileName), mExecutor(other.mExecutor)
{
}

ITrovixExecutor *Trovix::Executor() const
{
    // The lock keeps alive the small cell that holds the pointer, not the executor; the cell
    // expires when the executor is destroyed. The pointer returned is uncounted, so fetch it anew
    // for each use.
    const std::shared_ptr<ITrovixExecutor *> executor = mExecutor.lock();
    return executor ? *executor : nullptr;
}

HRESULT Trovix::GetState(DWORD *flags)
{
    if (!flags)
        return E_POINTER;
    ITrovixExecutor *executor = Executor();
    *flags = ICue::kLoaded | (executor && executor->IsPaused() ? ICue::kHeld : 0);
    return S_OK;
}

HRESULT Trovix::Load(IContainer *executors)
{
    DWORD count = 0;
    if (executors)
        executors->GetCount(&count);
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<ITrovixExecutor> executor;
        if (FAILED(executors->GetItemAs(i, ITrovixExecutor::iid, executor.putVoid())) || !executor)
            continue;
        // The executor keeps its own copy of the name, so a later SetFileName reaches it at the
        // next load.
        executor->Attach(mFileName, this);
        mExecutor = executor->Link();
    }
    return S_OK;
}

HRESULT Trovix::Start(bool, bool)
{
    ITrovixExecutor *executor = Executor();
    if (!executor)
        return S_OK;
    if (executor->IsPaused())
        return Resume();
    return executor->Start();
}

HRESULT Trovix::Hold()
{
    if (ITrovixExecutor *executor = Executor())
        executor->Hold();
    return S_OK;
}

HRESULT Trovix::Resume()
{
    if (ITrovixExecutor *executor = Executor())
        executor->Resume();
    return S_OK;
}

HRESULT Trovix::GetTypeName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = u"Trovix";
    return S_OK;
}

HRESULT Trovix::Clone(ICue **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    COMPtr<Trovix> copy = COMPtr<Trovix>::adopt(new (std::nothrow) Trovix(*this));
    if (!copy)
        return E_OUTOFMEMORY;
    *out = COMPtr<ICue>(static_cast<ICue *>(copy.get())).detach();
    return S_OK;
}

HRESULT Trovix::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    // The class reads the show first, to make the cue on it.
    stream->WriteObjectVersion(Document());
    CueBase::Save(stream);
    WriteUInt32(stream, kVersion);
    WriteString(stream, mFileName);
    return stream->GetStatus();
}

HRESULT Trovix::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    BinInStreamReader reader(stream);
    // TrovixClass::CreateFromStream has already read the show's reference that Save writes first,
    // so reading starts at the common part.
    CueBase::Load(stream);
    // Every version so far holds the file name alone.
    ReadUInt32(reader);
    mFileName = reader.ReadString();
    return stream->GetStatus();
}

HRESULT Trovix::AddPropertyPages(KSPropertySheet *sheet, IKestraneDocument *, TModule *module)
{
    if (!sheet)
        return E_POINTER;
    new TrovixPage(sheet, this, module);
    return S_OK;
}
