/*
 * Serves two stream class objects through one lookup, each with a cache of its own. A cached
 * pointer is returned at once; otherwise the framework is asked, and only a successful answer is
 * stored, so a failure leaves the cache untouched.
 */
#include "zaf/client/BinStreamClassObjects.h"

#include "zaf/client/FrameworkCache.h"
#include "zaf/client/FrameworkServices.h"

namespace {
FrameworkCache<IBinOutStreamClass> sOutClass;
FrameworkCache<IBinInStreamClass> sInClass;

template <class I> I *cachedClassObject(FrameworkCache<I> &cache, ClassId id)
{
    if (I *cached = cache.Load())
        return cached;
    I *classObject = nullptr;
    if (FAILED(GetZAFClassObject(id, I::iid, reinterpret_cast<void **>(&classObject))) || !classObject)
        return nullptr;
    classObject->Release();
    cache.Store(classObject);
    return classObject;
}
} // namespace

IBinOutStreamClass *GetBinOutStreamClass()
{
    return cachedClassObject(sOutClass, ZafClass::BinOutStream);
}

IBinInStreamClass *GetBinInStreamClass()
{
    return cachedClassObject(sInClass, ZafClass::BinInStream);
}
