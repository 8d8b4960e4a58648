#pragma once
// Installed as the initializer of the engine's effect and spare light-source containers: every light
// source placed there is tied to the engine's channel map; other objects are left as they are. The map
// is not counted: the engine, which owns it, outlives the containers' use of the setter.

#include "kscore/engine/ILightSource.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IContainer.h"

class LightMapSetter final : public ComObject<IContainerInitializer>
{
public:
    explicit LightMapSetter(IChannelMap *map) : mMap(map) {}

    HRESULT Initialize(IUnknown *object) override
    {
        if (COMPtr<ILightSource> source = QueryAs<ILightSource>(object))
            source->SetChannelMap(mMap);
        return S_OK;
    }

private:
    ~LightMapSetter() override = default;

    IChannelMap *mMap;
};
