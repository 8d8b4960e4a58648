#include "zaf/client/BinStreamClassObjects.h"

#include "zaf/client/FrameworkServices.h"

#include <atomic>

namespace {
std::atomic<IBinOutStreamClass *> sOutClass{nullptr};
std::atomic<IBinInStreamClass *> sInClass{nullptr};

template <class I> I *cachedClassObject(std::atomic<I *> &cache, ClassId id)
{
    if (I *cached = cache.load(std::memory_order_acquire))
        return cached;
    I *classObject = nullptr;
    if (FAILED(GetZAFClassObject(id, I::iid, reinterpret_cast<void **>(&classObject))) || !classObject)
        return nullptr;
    classObject->Release();
    cache.store(classObject, std::memory_order_release);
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
