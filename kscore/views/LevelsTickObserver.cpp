/*
 * Attaches to the document class's subject on construction and detaches on destruction. Subscribe
 * asks for the tick's id, and Notify runs the callback when that same id comes in.
 */
#include "kscore/views/LevelsTickObserver.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/document/IKestraneDocumentClass.h"
#include "kscore/lib/naming/ShowNotify.h"

namespace {
// The show notification that the document class's 200 ms tick sends.
constexpr WORD kLevelsUpdated = 12;
} // namespace

LevelsTickObserver::LevelsTickObserver(IKestraneDocument *show, std::function<void()> tick)
    : mTick(std::move(tick))
{
    IKestraneDocumentClass *documentClass = show ? show->GetDocumentClass() : nullptr;
    if (!documentClass)
        return;
    mSubject = QueryAs<ISubject>(documentClass);
    if (mSubject)
        mSubject->Attach(this);
}

LevelsTickObserver::~LevelsTickObserver()
{
    // Without this the subject could still call an observer that no longer exists.
    if (mSubject)
        mSubject->Detach(this);
}

DWORD LevelsTickObserver::TickId()
{
    return ShowNotifyId(kLevelsUpdated);
}

HRESULT LevelsTickObserver::Subscribe(IUnknown *subject)
{
    COMPtr<ISubject> face = QueryAs<ISubject>(subject);
    return face ? face->Subscribe(this, TickId(), 0) : E_NOINTERFACE;
}

HRESULT LevelsTickObserver::Notify(IUnknown *, DWORD eventId, DWORD, void *)
{
    // Other events, and an empty callback, are passed over and still answered with S_OK.
    if (eventId == TickId() && mTick)
        mTick();
    return S_OK;
}
