#pragma once
// Every plain item class of the plan, its two drawing classes and the fixtures' light items, and the
// making of their class objects for the core's start-up.

#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CLayeredDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/DrawingItemClass.h"
#include "kscore/plan/model/GroupItem.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "kscore/plan/model/LineItems.h"
#include "kscore/plan/model/PolyLine.h"
#include "kscore/plan/model/TextItem.h"

// The class object of T, as its persistent-class face; null when it could not be made.
template <class T> IUnknown *MakeDrawingItemClass()
{
    return static_cast<IPersistClassObject *>(new (std::nothrow) DrawingItemClass<T>);
}

// The light items' class object, under the lighting core's own id category.
inline IUnknown *MakeLightDrawingItemClass()
{
    return static_cast<IPersistClassObject *>(
        new (std::nothrow) DrawingItemClass<LightDrawingItem>(LightDrawingItem::LightClassId()));
}
