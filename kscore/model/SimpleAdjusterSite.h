#pragma once
// A site that is nothing but its adjusters: the attribute adjusters of one channel, for a property list
// to show and edit. It holds a reference on each adjuster it is given and lets them go when it ends,
// after pointing them away from itself, so an adjuster that a caller still holds never reports to a
// site that is gone.

#include "kscore/lib/adjust/AdjusterSite.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ZAFObjectDiags.h"

#include <vector>

class SimpleAdjusterSite final : public ComObject<AdjusterSite, Mixin<ZAFObjectDiags>>
{
public:
    SimpleAdjusterSite();

    // Appends the adjuster to the site's list and keeps a reference on it.
    void Hold(Adjuster *adjuster);

private:
    ~SimpleAdjusterSite() override;

    std::vector<COMPtr<Adjuster>> mHeld;
};
