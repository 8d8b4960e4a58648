#include "kscore/engine/SubMasterPage.h"

#include "zaf/client/FrameworkServices.h"

SubMasterPage::SubMasterPage(const ORX::String &name) : ComObject(name)
{
    if (CreateContainer(mEntries.put()) && mEntries && FAILED(mEntries->SetCount(kEntryCount)))
        mEntries.reset();
}

HRESULT SubMasterPage::GetName(ORX::String *out)
{
    if (!out)
        return E_POINTER;
    *out = Name();
    return S_OK;
}

HRESULT SubMasterPage::GetEntries(IContainer **out)
{
    if (!out)
        return E_POINTER;
    *out = COMPtr<IContainer>(mEntries).detach();
    return mEntries ? S_OK : E_FAIL;
}
