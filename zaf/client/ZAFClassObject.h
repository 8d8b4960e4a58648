#pragma once
// Registration records of a module's class objects. Every module keeps its own list; the module's
// entry walks it once and hands each record's class object to the framework's object factory.

#include "zaf/interfaces/IObjectFactory.h"

#include <new>

class ZAFClassObject
{
public:
    // Links the record at the head of the module's list, so the list runs newest first.
    ZAFClassObject();
    ZAFClassObject(const ZAFClassObject &) = delete;
    ZAFClassObject &operator=(const ZAFClassObject &) = delete;

    // The class object to register; null when none could be made. A class object starts with no
    // reference: the one the framework's registry takes keeps it.
    virtual IUnknown *CreateClassObject() = 0;

    ZAFClassObject *Next() const { return mNext; }
    // The newest record of this module, or null.
    static ZAFClassObject *Head();

protected:
    // A record leaves the list when it dies, so the list never points at a destroyed class object.
    virtual ~ZAFClassObject();

private:
    ZAFClassObject *mNext;
};

// A static record of one class-object type: constructed by the static initialisers, it makes a new
// class object of that type when the module registers its class objects.
template <class T> class RegisterClassObject final : public ZAFClassObject
{
public:
    RegisterClassObject() = default;
    ~RegisterClassObject() override = default;

    IUnknown *CreateClassObject() override
    {
        IZAFClassObject *object = new (std::nothrow) T;
        return object;
    }
};

// Registers the class object of every record of this module, newest first. Class objects that
// link records of their own while they are made are not walked. Results are not tested: a class
// object that the registry refuses stays unregistered.
void RegisterStaticClassObjects();
