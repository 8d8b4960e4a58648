/*
 * Records an object's neighbours before it is detached and later turns them into an insertion
 * position, asking the container afresh where each one stands.
 */
#include "zaf/client/ContainerPlace.h"

#include <algorithm>
#include <utility>

namespace {
COMPtr<IUnknown> ItemAt(IContainer *container, DWORD position)
{
    COMPtr<IUnknown> item;
    if (FAILED(container->GetItem(position, item.put())))
        item.reset();
    return item;
}
} // namespace

ContainerPlace PlaceOf(IContainer *container, DWORD position)
{
    ContainerPlace place;
    place.position = position;
    if (!container)
        return place;
    // The position is unsigned: at 0, position - 1 would wrap round to the largest DWORD.
    if (position > 0)
        place.before = ItemAt(container, position - 1);
    place.after = ItemAt(container, position + 1);
    return place;
}

bool DetachKeepingPlace(IContainer *container, DWORD position, ContainerPlace &place, COMPtr<IUnknown> &taken)
{
    if (!container)
        return false;
    // Read before Detach, while position + 1 still names the object that follows. Note that taken
    // is cleared even when Detach then fails.
    ContainerPlace at = PlaceOf(container, position);
    taken.reset();
    if (FAILED(container->Detach(position, taken.put())))
        return false;
    place = std::move(at);
    return true;
}

LONG PositionOfObject(IContainer *container, IUnknown *object)
{
    if (!container || !object)
        return -1;
    LONG found = -1;
    if (FAILED(container->IndexOf(object, &found)))
        return -1;
    return found;
}

LONG PositionFor(IContainer *container, const ContainerPlace &place)
{
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return 0;
    // With B taken out of A, B, C, C now stands at 1, so B goes back to 1; if C has gone too, A at
    // 0 also gives 1.
    if (const LONG after = PositionOfObject(container, place.after.get()); after >= 0)
        return after;
    if (const LONG before = PositionOfObject(container, place.before.get()); before >= 0)
        return before + 1;
    return static_cast<LONG>(std::min(place.position, count));
}
