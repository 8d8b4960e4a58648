#pragma once
// The engine's ear on the show's compartment container: every insertion, removal, change or reset of a
// compartment rebuilds the cross-patch. The container keeps the observer with a reference, so the engine
// detaches it before it goes; a detached observer calls nobody.

#include "kscore/model/IModelEngine.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IContainer.h"

class CompartmentObserver final : public ComObject<IContainerObserver>
{
public:
    explicit CompartmentObserver(IModelEngine *engine) : mEngine(engine) {}
    void Detach() { mEngine = nullptr; }

    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return rebuild(); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return rebuild(); }
    HRESULT OnReset(IContainer *) override { return rebuild(); }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return rebuild(); }

private:
    ~CompartmentObserver() override = default;
    HRESULT rebuild()
    {
        if (mEngine)
            mEngine->RebuildCrossPatch();
        return S_OK;
    }

    IModelEngine *mEngine;
};
