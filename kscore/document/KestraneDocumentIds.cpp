/*
 * Builds ids from a category and an index, taking the command category through a cache but asking
 * for the Kestrane category on each call.
 */
#include "kscore/document/KestraneDocumentIds.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
FrameworkValueCache<WORD> sCommandCategory;

DWORD KestraneId(WORD index)
{
    WORD category = 0;
    GetKestraneIdCategory(&category);
    // Widened before shifting, since a WORD promotes to signed int, which categories from 0x8000
    // up would overflow.
    return (static_cast<DWORD>(category) << 16) | index;
}
} // namespace

WORD GetKestraneDocumentCommandCategory()
{
    WORD category = 0;
    if (sCommandCategory.Load(&category))
        return category;
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    if (!ids || FAILED(ids->GetId(&kKestraneDocumentCommandFamily, &category)))
        return 0;
    // Reached only on success, so a failed lookup's 0 is never cached.
    sCommandCategory.Store(category);
    return category;
}

DWORD GetKestraneDocumentCommandId(WORD n)
{
    // Category 0xC001 with n 10 gives 0xC001000A.
    return (static_cast<DWORD>(GetKestraneDocumentCommandCategory()) << 16) | n;
}

DWORD GetKestraneId0()
{
    return KestraneId(0);
}

DWORD GetKestraneId1()
{
    return KestraneId(1);
}
