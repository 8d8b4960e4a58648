#include "tests/kscore/lib/adjust/AdjustTestSupport.h"

#include "zaf/client/FrameworkServices.h"

HRESULT RecordingSite::QueryInterface(REFIID iid, void **out)
{
    if (iid != IID_IUnknown && iid != IAdjusterSite::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IAdjusterSite *>(this);
    AddRef();
    return S_OK;
}

ULONG RecordingSite::Release()
{
    const ULONG left = --mRefs;
    if (left == 0)
        delete this;
    return left;
}

void RecordingSite::OnAdjusterChanged(IAdjuster *adjuster, bool final)
{
    reports.push_back({adjuster->GetId(), final});
}

RecordingSite::~RecordingSite()
{
    if (destroyed)
        *destroyed = true;
}

COMPtr<IUndoHistory> NewUndoHistory()
{
    return CreateUndoHistory();
}

ORX::String UndoName(IUndoHistory *history)
{
    ORX::String name;
    history->GetUndoName(&name);
    return name;
}
