#include "kscore/document/CueManagerRef.h"

CueManagerRef::CueManagerRef(IKestraneDocument *document, CueManagerServices services)
    : mDocument(document), mManager(CueManager::Create(std::move(services)))
{
}

CueManagerRef::~CueManagerRef() = default;

LONG CueManagerRef::GetCueCount()
{
    COMPtr<IContainer> cues;
    DWORD count = 0;
    if (mManager && SUCCEEDED(mManager->GetCues(cues.put())) && cues)
        cues->GetCount(&count);
    return static_cast<LONG>(count);
}

ICue *CueManagerRef::GetCue(LONG index)
{
    return mManager ? mManager->GetCue(index) : nullptr;
}

ICue *CueManagerRef::GetFirstCue()
{
    return GetCueCount() > 0 ? GetCue(0) : nullptr;
}

ICue *CueManagerRef::GetLastCue()
{
    const LONG count = GetCueCount();
    return count > 0 ? GetCue(count - 1) : nullptr;
}

bool CueManagerRef::AreCuesLocked()
{
    SHORT locked = 0;
    if (mManager)
        mManager->GetCuesLocked(&locked);
    return locked != 0;
}

void CueManagerRef::LockCues(bool locked)
{
    if (mManager)
        mManager->SetCuesLocked(locked ? -1 : 0);
}

void CueManagerRef::Detach()
{
    if (mManager)
        mManager->Detach();
}

void CueManagerRef::Unload()
{
    if (mManager)
        mManager->PurgeFinishedCues();
}
