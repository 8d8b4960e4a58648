/*
 * Asks a candidate for its fixture-type face, then compares the whole id; a step that fails counts
 * as no match.
 */
#include "kscore/document/IsLightClass.h"

#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"

#include <cstring>

HRESULT IsLightClass::Accept(IUnknown *candidate)
{
    COMPtr<IFixtureClass> type = QueryAs<IFixtureClass>(candidate);
    const GUID *id = nullptr;
    if (!type || FAILED(type->GetIdPtr(&id)) || !id)
        return S_FALSE;
    return std::memcmp(id, &mId, sizeof mId) == 0 ? S_OK : S_FALSE;
}
