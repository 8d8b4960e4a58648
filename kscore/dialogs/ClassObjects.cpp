/*
 * Lists the class objects of a category, makes an object from one of them and looks a name up in a
 * container. The functions share no state and give no error code: a failure shows as a list that
 * is not extended further, a null pointer or false.
 */
#include "kscore/dialogs/ClassObjects.h"

#include "kscore/lib/naming/IContextClassObject.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/INameableObject.h"

void EnumClassObjects(const GUID &category, std::vector<COMPtr<IZAFClassObject>> &out)
{
    IObjectFactory *factory = GetObjectFactory();
    COMPtr<IEnumClassObjects> classes;
    if (!factory || FAILED(factory->EnumClassObjects(&category, classes.put())) || !classes)
        return;
    for (;;)
    {
        COMPtr<IZAFClassObject> classObject;
        ULONG fetched = 0;
        // Next answers S_FALSE, a success code, when the enumeration is exhausted, so the result
        // is compared with S_OK instead of being tested with FAILED.
        if (classes->Next(1, classObject.put(), &fetched) != S_OK || fetched != 1)
            return;
        out.push_back(std::move(classObject));
    }
}

COMPtr<IUnknown> CreateObjectOf(IZAFClassObject *classObject, IUnknown *context)
{
    COMPtr<IUnknown> made;
    if (!classObject)
        return made;
    // The context interface wins when a class object answers both. If its CreateObject fails, the
    // result is null; the plain interface is not tried instead.
    if (COMPtr<IContextClassObject> withContext = QueryAs<IContextClassObject>(classObject))
    {
        if (FAILED(withContext->CreateObject(context, made.put())))
            made.reset();
    }
    else if (COMPtr<IGenericClassObject> generic = QueryAs<IGenericClassObject>(classObject))
    {
        if (FAILED(generic->CreateInstance(nullptr, IID_IUnknown, made.putVoid())))
            made.reset();
    }
    return made;
}

bool ContainerHasName(IContainer *container, const ORX::String &name)
{
    DWORD count = 0;
    if (!container || FAILED(container->GetCount(&count)))
        return false;
    for (DWORD i = 0; i < count; ++i)
    {
        COMPtr<INameableObject> named;
        if (FAILED(container->GetItemAs(i, INameableObject::iid, named.putVoid())) || !named)
            continue;
        const IAutoORXString *itemName = named->GetName();
        if (itemName && *itemName == name)
            return true;
    }
    return false;
}
