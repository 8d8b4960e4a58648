/*
 * Passes an object on through an interface pointer held during the call.
 */
#include "zaf/client/BinOutStreamPtr.h"

HRESULT BinOutStreamPtr::WriteObject(IUnknown *object) const
{
    if (!get())
        return E_FAIL;
    return get()->WritePersistObject(QueryAs<IPersistObject>(object).get());
}
