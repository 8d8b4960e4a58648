#include "kscore/document/CueBase.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/CueInformation.h"
#include "kscore/engine/LightingEngine.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IPersistObject.h"
#include "zaf/interfaces/ZafIds.h"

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
    if (!macro || FAILED(macro->GetMessageCount(&count)) || count == 0)
        return {};
    return COMPtr<IMacro>(macro);
}
} // namespace

CueBase::CueBase()
{
    // The count is the creator's one already, so the aggregate's queries cannot destroy the cue. The
    // framework makes the information as it does for every kind of cue; before the core's classes are
    // registered the cue makes it itself.
    IUnknown *outer = static_cast<ICue *>(this);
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
    mLinkTime.SetClampedTime(0);
    mLinkTime.SetName(u"Link Time");
    mStartMacro = newEmptyMacro();
    mEndMacro = newEmptyMacro();
}

CueBase::~CueBase() = default;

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
    if (!engine)
        return E_FAIL;
    engine->Face().LoadSubmasterPage(mSubPage);
    return S_OK;
}

HRESULT CueBase::GetFollowTimeAdjuster(IAdjuster **out)
{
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

HRESULT CueBase::GetMacros(IUnknown **start, IUnknown **end)
{
    if (!start || !end)
        return E_POINTER;
    *start = mStartMacro ? COMPtr<IUnknown>(mStartMacro.get()).detach() : nullptr;
    *end = mEndMacro ? COMPtr<IUnknown>(mEndMacro.get()).detach() : nullptr;
    return S_OK;
}

HRESULT CueBase::GetCueInformation(ICueInformation **out)
{
    if (!out)
        return E_POINTER;
    *out = mInfo ? COMPtr<ICueInformation>(mInfo).detach() : nullptr;
    return mInfo ? S_OK : E_FAIL;
}

void CueBase::SetMacros(IMacro *start, IMacro *end)
{
    mStartMacro = actionOf(start);
    mEndMacro = actionOf(end);
}
