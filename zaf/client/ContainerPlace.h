#pragma once
// Where an object stood in a container, kept by its neighbours as well as by its position, so that an undo
// or a redo that puts the object back finds its place among the same objects after the container has been
// changed directly in between (an object deleted or moved without the undo history, an append).

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IContainer.h"

struct ContainerPlace
{
    // The objects on either side of the object (null at an end or for an empty position).
    COMPtr<IUnknown> before;
    COMPtr<IUnknown> after;
    // The position it had, for when neither neighbour is left.
    DWORD position = 0;
};

// The place of the object standing at the position, taken while it still stands there.
ContainerPlace PlaceOf(IContainer *container, DWORD position);

// Takes the object at the position out of the container (into taken) and keeps where it stood in place;
// false, place unchanged, when the container refuses.
bool DetachKeepingPlace(IContainer *container, DWORD position, ContainerPlace &place,
                        COMPtr<IUnknown> &taken);

// The position at which to put the object back now: before the object that followed it, else after the
// one that went before it, else its old position (at most the end).
LONG PositionFor(IContainer *container, const ContainerPlace &place);

// The position of the object (compared by identity) in the container; -1 when it is not there.
LONG PositionOfObject(IContainer *container, IUnknown *object);
