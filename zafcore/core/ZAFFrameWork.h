#pragma once
// The framework singleton: one object whose parts answer the framework's service interfaces and share
// its reference count, and which aggregates the process-wide settings registrar: every interface id
// that no part answers goes to the registrar's inner IUnknown.

#include "zaf/interfaces/IZAFFrameWork.h"
#include "zafcore/core/DynamicIdFactoryImpl.h"
#include "zafcore/core/EventMap.h"
#include "zafcore/core/MsgProcessor.h"
#include "zafcore/core/ObjectFactoryImpl.h"
#include "zafcore/core/ObjectServices.h"
#include "zafcore/core/RunningComponentRegistry.h"
#include "zafcore/core/UniqueIdAllocator.h"

class ZAFFrameWork final : public IZAFFrameWork
{
public:
    // A new singleton with a reference count of 0.
    static ZAFFrameWork *Create() { return new ZAFFrameWork; }

    // Hand-written: the count also locks the module while others than the class-object table hold it.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    // The first reference is the class-object table's; the module is locked while others exist.
    ULONG AddRef() override;
    ULONG Release() override;

    // Registers the built-in classes and writes the start-up lines to the boot log; S_OK.
    HRESULT Initialize() override;
    // Drops the event map's subscriptions, the registered classes and the settings; S_OK.
    HRESULT Cleanup() override;

    EventMap &Events() { return mEventMap; }
    ObjectFactoryImpl &Factory() { return mObjectFactory; }
    ObjectServices &Services() { return mObjectServices; }

private:
    ZAFFrameWork();
    ~ZAFFrameWork();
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
    ULONG mRefs = 0;
    // The aggregated settings registrar's inner IUnknown (one reference), released first at destruction.
    IUnknown *mSettingsRegistrar = nullptr;
};
