/*
 * Keeps a locked list of child sources and passes map changes, captures, restarts and rendering on
 * to them. A child joins by being given this source's observer face and channel map, and leaves by
 * having the observer taken away, so membership and observation go together. Rendering runs under
 * mChildLock, while the other calls that fan out work on a snapshot and leave the lock free.
 * Adding or removing a child marks the source changed; dropping them all does not.
 */
#include "kscore/engine/CompositeLightSource.h"

#include "platform/com/ComEnum.h"

#include <algorithm>

std::vector<COMPtr<ILightSource>> ChildrenOf(IUnknown *source)
{
    std::vector<COMPtr<ILightSource>> children;
    COMPtr<ICompositeLightSource> composite = QueryAs<ICompositeLightSource>(source);
    COMPtr<IEnumLightSource> items;
    if (!composite || FAILED(composite->EnumChildren(items.put())) || !items)
        return children;
    ILightSource *child = nullptr;
    ULONG fetched = 0;
    // Next hands over a reference with each child, which adopt takes without adding another;
    // anything but S_OK with one item ends the walk.
    while (items->Next(1, &child, &fetched) == S_OK && fetched == 1)
        children.push_back(COMPtr<ILightSource>::adopt(child));
    return children;
}

CompositeLightSource::CompositeLightSource(IChannelMap *map) : LightSource(map)
{
    mChildren.reserve(8);
}

CompositeLightSource::CompositeLightSource()
{
    mChildren.reserve(8);
}

// The LightSource base is still whole here, so its observer face can be taken back from children
// that outlive this source.
CompositeLightSource::~CompositeLightSource()
{
    dropChildren();
}

void CompositeLightSource::dropChildren()
{
    // Declared outside the locked block, so the references go after the lock is released and a
    // child's last release does not run under it.
    std::vector<ChildEntry> dropped;
    {
        CritSecLock lock(mChildLock);
        dropped.swap(mChildren);
        // A dropped child that lives on must not call this source any more.
        for (const ChildEntry &child : dropped)
            child.source->RemoveObserver(ObserverFace());
    }
}

HRESULT CompositeLightSource::AddChild(ILightSource *source, BYTE level)
{
    if (!source)
        return E_POINTER;
    if (level == 0)
        return S_OK;
    {
        CritSecLock lock(mChildLock);
        // A source is listed once: adding it again succeeds, but keeps the first entry's level and
        // marks nothing changed.
        if (std::any_of(mChildren.begin(), mChildren.end(),
                        [&](const ChildEntry &c) { return c.source.get() == source; }))
            return S_OK;
        source->AddObserver(ObserverFace());
        source->SetChannelMap(ChannelMap());
        mChildren.push_back({COMPtr<ILightSource>(source), level});
    }
    MarkChanged();
    return S_OK;
}

HRESULT CompositeLightSource::RemoveChild(ILightSource *source)
{
    COMPtr<ILightSource> removed;
    {
        CritSecLock lock(mChildLock);
        auto it = std::find_if(mChildren.begin(), mChildren.end(),
                               [&](const ChildEntry &c) { return c.source.get() == source; });
        if (it == mChildren.end())
            return S_FALSE;
        source->RemoveObserver(ObserverFace());
        // The reference moves out before the erase, so a last release waits until the method ends,
        // after the lock.
        removed = std::move(it->source);
        mChildren.erase(it);
    }
    MarkChanged();
    return S_OK;
}

HRESULT CompositeLightSource::HasChild(ILightSource *source, WORD *has)
{
    if (!has)
        return E_POINTER;
    CritSecLock lock(mChildLock);
    *has = std::any_of(mChildren.begin(), mChildren.end(),
                       [&](const ChildEntry &c) { return source && c.source.get() == source; })
               ? 0xFFFF
               : 0;
    return S_OK;
}

std::vector<COMPtr<ILightSource>> CompositeLightSource::childSnapshot()
{
    // The copies hold references, so a child removed while a caller walks the snapshot stays alive
    // and still gets that call.
    CritSecLock lock(mChildLock);
    std::vector<COMPtr<ILightSource>> snapshot;
    snapshot.reserve(mChildren.size());
    for (const ChildEntry &child : mChildren)
        snapshot.push_back(child.source);
    return snapshot;
}

HRESULT CompositeLightSource::EnumChildren(IEnumLightSource **out)
{
    return ComEnum<IEnumLightSource, COMPtr<ILightSource>>::Create({childSnapshot()}, out);
}

HRESULT CompositeLightSource::GetLastChild(ILightSource **out)
{
    if (!out)
        return E_POINTER;
    // The reference is taken under the lock, before another thread could remove the child. An
    // empty list gives null with S_OK.
    CritSecLock lock(mChildLock);
    *out = mChildren.empty() ? nullptr : mChildren.back().source.get();
    if (*out)
        (*out)->AddRef();
    return S_OK;
}

HRESULT CompositeLightSource::SetChannelMap(IChannelMap *map)
{
    LightSource::SetChannelMap(map);
    for (const COMPtr<ILightSource> &child : childSnapshot())
        child->SetChannelMap(map);
    return S_OK;
}

HRESULT CompositeLightSource::Capture(BYTE level, IScene *target, DWORD flags)
{
    for (const COMPtr<ILightSource> &child : childSnapshot())
        child->Capture(level, target, flags);
    return S_OK;
}

HRESULT CompositeLightSource::Restart()
{
    for (const COMPtr<ILightSource> &child : childSnapshot())
        child->Restart();
    return S_OK;
}

bool CompositeLightSource::ClearChildren()
{
    bool wasEmpty = false;
    {
        CritSecLock lock(mChildLock);
        wasEmpty = mChildren.empty();
    }
    dropChildren();
    return wasEmpty;
}

bool CompositeLightSource::HasChildren()
{
    CritSecLock lock(mChildLock);
    return !mChildren.empty();
}

void CompositeLightSource::RenderInto(AttributeValues &work)
{
    // Held for the whole pass, so no other thread can change the list between two children.
    CritSecLock lock(mChildLock);
    for (const ChildEntry &child : mChildren)
        child.source->RenderScaled(*work.Data(), 255);
}
