#pragma once
// The framework singleton: one object whose parts answer the framework's service interfaces and share
// its reference count, and which aggregates the process-wide settings registrar: every interface id
// that no part answers goes to the registrar's inner IUnknown.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IZAFFrameWork.h"
#include "zafcore/core/DynamicIdFactoryImpl.h"
#include "zafcore/core/EventMap.h"
#include "zafcore/core/MsgProcessor.h"
#include "zafcore/core/ObjectFactoryImpl.h"
#include "zafcore/core/ObjectServices.h"
#include "zafcore/core/RunningComponentRegistry.h"
#include "zafcore/core/UniqueIdAllocator.h"

// The framework's count: the first reference is the class-object table's, and the module is locked while
// others hold the framework too.
class FrameworkCount
{
public:
    static constexpr ULONG kInitial = ComSingleThreadCount::kInitial;
    static constexpr bool kDeletes = true;
    ULONG Increment();
    ULONG Decrement();
    void MarkDestroying() { mCount.MarkDestroying(); }

private:
    ComSingleThreadCount mCount;
};

class ZAFFrameWork final : public ComObjectWithCount<FrameworkCount, IZAFFrameWork>
{
public:
    // A new singleton with a reference count of 0.
    static ZAFFrameWork *Create() { return new ZAFFrameWork; }

    // Registers the built-in classes and writes the start-up lines to the boot log; S_OK.
    HRESULT Initialize() override;
    // Drops the event map's subscriptions, the registered classes and the settings; S_OK.
    HRESULT Cleanup() override;

    EventMap &Events() { return mEventMap; }
    ObjectFactoryImpl &Factory() { return mObjectFactory; }
    ObjectServices &Services() { return mObjectServices; }

private:
    ZAFFrameWork();
    ~ZAFFrameWork() override;

    // The parts' interfaces, which share this count; every other id is the settings registrar's.
    HRESULT QueryMore(REFIID iid, void **out) override;
    ZAFFrameWork(const ZAFFrameWork &) = delete;
    ZAFFrameWork &operator=(const ZAFFrameWork &) = delete;

    // Constructed in this order, destroyed in the reverse one.
    DynamicIdFactoryImpl mDynamicIds;
    EventMap mEventMap;
    UniqueIdAllocator mUniqueIds;
    ObjectServices mObjectServices;
    ObjectFactoryImpl mObjectFactory;
    MsgProcessor mMsgProcessor;
    RunningComponentRegistry mRunningComponents;
    // The aggregated settings registrar's inner IUnknown (one reference), released first at destruction.
    IUnknown *mSettingsRegistrar = nullptr;
};
