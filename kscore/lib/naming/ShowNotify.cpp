/*
 * Builds notification ids from a category that is asked for once and then served from a shared
 * cache.
 */
#include "kscore/lib/naming/ShowNotify.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
constexpr GUID kShowNotifyFamily = MakeGuid("{A30B6430-83BC-11D3-9202-54CEED000000}");

FrameworkValueCache<WORD> sShowNotifyCategory;
} // namespace

WORD *GetShowNotifyCategory(WORD *category)
{
    if (sShowNotifyCategory.Load(category))
        return category;
    *category = 0;
    IDynamicIdFactory *ids = GetDynamicIdFactory();
    if (!ids || FAILED(ids->GetId(&kShowNotifyFamily, category)))
    {
        *category = 0;
        return category;
    }
    // Only a successful answer is stored; a failure leaves the cache empty.
    sShowNotifyCategory.Store(*category);
    return category;
}

DWORD ShowNotifyId(WORD number)
{
    WORD category = 0;
    GetShowNotifyCategory(&category);
    // Category 3 and number 5 give 0x00030005.
    return (static_cast<DWORD>(category) << 16) | number;
}
