#pragma once
// Tells a chooser's owner that the chooser's choices were rebuilt. An index adjuster reports every rebuild
// of its choices (its container changed) to its site as a change, right after kAdjusterRangeChanged on
// its subject; the owner's change handler asks Take to tell such a report from a selection.

#include "platform/com/ComObject.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/IZAFEventMap.h"

#include <utility>

class ChoicesRebuiltWatch final : public ComObject<IObserver>
{
public:
    HRESULT Subscribe(IUnknown *) override { return S_OK; }
    HRESULT Notify(IUnknown *, DWORD eventId, DWORD, void *) override
    {
        if (eventId == kAdjusterRangeChanged)
            mRebuilt = true;
        return S_OK;
    }
    // Whether the choices were rebuilt since the last call.
    bool Take() { return std::exchange(mRebuilt, false); }

private:
    bool mRebuilt = false;
};
