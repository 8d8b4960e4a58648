#pragma once
// The mimic's face for the scene fader: the live look at the start and the end of every fade, and the
// release of the live overrides once a fade has taken them over. The engine makes it with the mimic and
// detaches it before the mimic goes.

#include "kscore/engine/ISceneFader.h"
#include "kscore/engine/Mimic.h"
#include "kscore/lib/util/CriticalSection.h"
#include "kscore/model/IKSModel.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"

class MimicFaderObserver final : public SharedComObject<ISceneFaderObserver>
{
public:
    // The mimic of the map's show (the map is kept with a reference).
    MimicFaderObserver(Mimic &mimic, IChannelMap *map) : mMap(map), mMimic(&mimic) {}

    // A new scene with what the tree and the mimic show; E_FAIL once detached.
    HRESULT GetMimicScene(DWORD, IScene **out) override;
    // Every attribute leaves the mimic's control and the selection empties, without an undo action.
    HRESULT ReleaseMimic(DWORD) override;

    // From now on the mimic is not touched.
    void Detach();

private:
    ~MimicFaderObserver() override = default;

    COMPtr<IChannelMap> mMap;
    sys::CriticalSection mLock;
    Mimic *mMimic;
};
