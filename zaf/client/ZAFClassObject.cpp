#include "zaf/client/ZAFClassObject.h"

#include "platform/com/COMPtr.h"
#include "zaf/client/FrameworkServices.h"

namespace {
// The module's list head. Records are made by static initialisers, so the head is constant-initialised.
constinit ZAFClassObject *sHead = nullptr;
} // namespace

ZAFClassObject::ZAFClassObject() : mNext(sHead)
{
    sHead = this;
}

ZAFClassObject::~ZAFClassObject()
{
    for (ZAFClassObject **link = &sHead; *link; link = &(*link)->mNext)
    {
        if (*link == this)
        {
            *link = mNext;
            break;
        }
    }
}

ZAFClassObject *ZAFClassObject::Head()
{
    return sHead;
}

void RegisterStaticClassObjects()
{
    IObjectFactory *factory = GetObjectFactory();
    if (!factory)
        return;
    // A class object starts with no reference: held here while the registry takes its own, it is freed
    // again when the registry refuses it (a class id registered before, a second walk).
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
        if (COMPtr<IUnknown> classObject{record->CreateClassObject()})
            factory->RegisterClassObject(classObject.get());
}
