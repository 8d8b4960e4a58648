/*
 * Looks an item's name up through INameableObject; an item without that interface, or with a null
 * name, gives the empty text.
 */
#include "kscore/lib/adjust/ObjectStringAdapter.h"

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/INameableObject.h"

ORX::String NamedObjectStringAdapter::ItemText(DWORD, IUnknown *item)
{
    COMPtr<INameableObject> named = QueryAs<INameableObject>(item);
    if (!named)
        return {};
    const IAutoORXString *name = named->GetName();
    return name ? *name : ORX::String();
}
