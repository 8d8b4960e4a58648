#include "zaf/client/FrameworkCache.h"

namespace {
// Zero before any constructor of the module runs, so caches may link themselves in any order.
constinit FrameworkCacheBase *gFirstCache = nullptr;
} // namespace

FrameworkCacheBase::FrameworkCacheBase() : mNext(gFirstCache)
{
    gFirstCache = this;
}

void FrameworkCacheBase::ForgetAll()
{
    for (FrameworkCacheBase *cache = gFirstCache; cache; cache = cache->mNext)
        cache->Forget();
}
