#pragma once
// The object list box: a list box over a framework container that names each object by the text of one
// of its adjusters (a position by its name) and follows the container's changes. An object without an
// adjuster site, or without that adjuster, shows an empty row.

#include "kscore/lib/windows/ContainerList.h"
#include "zaf/interfaces/IAdjusterSite.h"

class AdjusterItemList : public TypedContainerList<IAdjusterSite>
{
public:
    AdjusterItemList(TWindow *parent, int resourceId, DWORD adjusterId, IContainer *container);

    ORX::String TypedItemText(IAdjusterSite *site) override;

private:
    DWORD mAdjusterId;
};
