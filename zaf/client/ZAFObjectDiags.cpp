/*
 * Announces an object's creation and end on the broadcast subject and passes error texts to the
 * same subject; without that subject a notice is dropped.
 */
#include "zaf/client/ZAFObjectDiags.h"

#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/ZafDiagnostics.h"

ZAFObjectDiags::ZAFObjectDiags()
{
    NotifyCreated();
}

ZAFObjectDiags::ZAFObjectDiags(const char *name) : mName(name)
{
    NotifyCreated();
}

ZAFObjectDiags::~ZAFObjectDiags()
{
    // The derived part is already destroyed here, but mName still exists, so GetName works during
    // this notice.
    if (ISubject *subject = GetBroadcastSubject())
        subject->Notify(ZafDiag::ObjectGone, static_cast<IObjInfo *>(this));
}

void ZAFObjectDiags::NotifyCreated()
{
    if (ISubject *subject = GetBroadcastSubject())
        subject->Notify(ZafDiag::ObjectCreated, static_cast<IObjInfo *>(this));
}

HRESULT ZAFObjectDiags::GetName(const char **name)
{
    if (!name)
        return E_POINTER;
    *name = mName.c_str();
    return S_OK;
}

HRESULT TraceError(const char *text)
{
    ISubject *subject = GetBroadcastSubject();
    if (!subject)
        return E_FAIL;
    // The record lives on this stack frame, so its address is good only until Notify returns.
    ZafDiag::ErrorRecord record{text};
    return subject->Notify(ZafDiag::Error, &record);
}
