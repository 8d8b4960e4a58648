/*
 * Implements an enumerator over a container's entries, the container's observer side, and the
 * services object that owns the container together with the subject. The services object attaches
 * the container to its subject when built and detaches it when destroyed. Each enumerator takes
 * its own reference to the container and reads the entries in place, so it can outlive the
 * services object that handed it out.
 */
#include "zafcore/core/ObjectServices.h"

#include <algorithm>

namespace {
constexpr DWORD kObjectDiagnosticEvents[] = {0x80030000, 0x80030001, 0x80030002, 0x80030003};

// Walks the container's list; holds the container for its own life.
class ObjInfoEnumerator final : public ComObject<IEnumObjects>
{
public:
    ObjInfoEnumerator(CObjInfoContainer *container, std::size_t position)
        : mContainer(container), mPosition(position)
    {
    }

    HRESULT Next(ULONG count, IObjInfo **out, ULONG *fetched) override
    {
        if (!out || !fetched)
            return E_POINTER;
        const auto &entries = mContainer->Entries();
        ULONG n = 0;
        // Both limits stop the copy, and the position advances with it, so the next call resumes
        // after the last object handed out. With 3 entries, Next(2) yields two and S_OK; a second
        // Next(2) yields one and S_FALSE.
        for (; n < count && mPosition < entries.size(); ++n, ++mPosition)
        {
            out[n] = entries[mPosition].object.get();
            out[n]->AddRef();
        }
        *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const std::size_t size = mContainer->Entries().size();
        // Clamping the position keeps the unsigned subtraction from wrapping. With 3 entries and
        // position 1, Skip(5) has 2 left, moves to 3 and answers S_FALSE.
        const std::size_t left = size - std::min(mPosition, size);
        mPosition += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT Clone(IEnumObjects **out) override
    {
        if (!out)
            return E_POINTER;
        *out = new ObjInfoEnumerator(mContainer.get(), mPosition);
        (*out)->AddRef();
        return S_OK;
    }

private:
    COMPtr<CObjInfoContainer> mContainer;
    std::size_t mPosition;
};
} // namespace

HRESULT CObjInfoContainer::Subscribe(IUnknown *subject)
{
    COMPtr<ISubject> s = QueryAs<ISubject>(subject);
    if (!s)
        return E_NOINTERFACE;
    for (DWORD eventId : kObjectDiagnosticEvents)
        s->Subscribe(this, eventId, 0);
    return S_OK;
}

HRESULT CObjInfoContainer::Notify(IUnknown *, DWORD, DWORD, void *)
{
    return S_OK;
}

ObjectServices::ObjectServices(IUnknown *controller)
    : ComPart(controller), mSubject(controller), mContainer(new CObjInfoContainer)
{
    mSubject.Attach(mContainer.get());
}

ObjectServices::~ObjectServices()
{
    // Done in the body because the members are destroyed after it, mContainer before mSubject.
    mSubject.Detach(mContainer.get());
}

HRESULT ObjectServices::EnumObjects(IEnumObjects **out)
{
    if (!out)
        return E_POINTER;
    *out = new ObjInfoEnumerator(mContainer.get(), 0);
    (*out)->AddRef();
    return S_OK;
}

HRESULT ObjectServices::GetSubject(ISubject **out)
{
    if (!out)
        return E_POINTER;
    return HandOut<ISubject>(&mSubject, reinterpret_cast<void **>(out));
}

HRESULT ObjectServices::TouchAll()
{
    for (const auto &entry : mContainer->Entries())
    {
        entry.object->AddRef();
        entry.object->Release();
    }
    return S_OK;
}
