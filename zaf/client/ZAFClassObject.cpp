#include "zaf/client/ZAFClassObject.h"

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
    for (ZAFClassObject *record = ZAFClassObject::Head(); record; record = record->Next())
        factory->RegisterClassObject(record->CreateClassObject());
}
