/*
 * Looks up a row's text on each call by asking the object's site for the adjuster with the list's
 * id; a failed lookup leaves the text empty.
 */
#include "kscore/dialogs/AdjusterItemList.h"

AdjusterItemList::AdjusterItemList(TWindow *parent, int resourceId, DWORD adjusterId, IContainer *container)
    : TypedContainerList(parent, resourceId, container), mAdjusterId(adjusterId)
{
}

ORX::String AdjusterItemList::TypedItemText(IAdjusterSite *site)
{
    COMPtr<IAdjuster> adjuster;
    ORX::String text;
    if (site && SUCCEEDED(site->GetAdjuster(mAdjusterId, adjuster.put())) && adjuster)
        adjuster->GetText(&text);
    return text;
}
