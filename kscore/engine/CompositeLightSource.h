#pragma once
// A light source whose output is the merge of its children's: every child renders into the work block at
// full level and the highest value of each attribute wins, so the order of the children does not matter.
// The composite observes each child, so a change anywhere below marks every composite above it dirty.
//
// The child list has its own lock: the engine thread holds it while it renders the children, the GUI
// thread while it adds, removes or drops them. It is always taken before any observer lock.

#include "kscore/engine/LightSource.h"
#include "kscore/lib/util/CriticalSection.h"

#include <vector>

// The children of the source, each with a reference, in child order; none for a source that is no composite.
std::vector<COMPtr<ILightSource>> ChildrenOf(IUnknown *source);

class CompositeLightSource : public LightSource, public ICompositeLightSource
{
public:
    CompositeLightSource();
    explicit CompositeLightSource(IChannelMap *map);
    ~CompositeLightSource() override;

    // ICompositeLightSource. A level of 0 adds nothing; every child renders at 255 whatever its level.
    HRESULT AddChild(ILightSource *source, BYTE level) override;
    HRESULT RemoveChild(ILightSource *source) override;
    HRESULT HasChild(ILightSource *source, WORD *has) override;
    HRESULT EnumChildren(IEnumLightSource **out) override;
    HRESULT GetLastChild(ILightSource **out) override;

    // ILightSource
    HRESULT SetChannelMap(IChannelMap *map) override;
    HRESULT Capture(BYTE level, IScene *target, DWORD flags) override;
    HRESULT Restart() override;
    // Drops every child without marking this source dirty; true when there was none.
    bool ClearChildren() override;

    bool HasChildren();

protected:
    void RenderInto(AttributeValues &work) override;

private:
    struct ChildEntry
    {
        COMPtr<ILightSource> source;
        BYTE level;
    };

    std::vector<COMPtr<ILightSource>> childSnapshot();
    void dropChildren();

    sys::CriticalSection mChildLock;
    std::vector<ChildEntry> mChildren;
};
