#pragma once
// A part of a composite framework object: it answers one interface of the object and hands
// QueryInterface, AddRef and Release to the controlling object, so that every part shares the one
// reference count and any part answers for the whole object.

#include "platform/Unknown.h"

#include <type_traits>

template <class I> class ComPart : public I
{
public:
    explicit ComPart(IUnknown *controller) : mController(controller) {}
    ComPart(const ComPart &) = delete;
    ComPart &operator=(const ComPart &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override { return mController->QueryInterface(iid, out); }
    ULONG AddRef() override { return mController->AddRef(); }
    ULONG Release() override { return mController->Release(); }

protected:
    ~ComPart() = default;
    IUnknown *controller() const { return mController; }

private:
    IUnknown *mController;
};

// Hands out an interface pointer with one reference, as QueryInterface does.
template <class I> HRESULT HandOut(I *object, void **out)
{
    *out = object;
    object->AddRef();
    return S_OK;
}

// A standalone object answering IUnknown and one interface (or IUnknown alone), with its own reference count;
// it deletes itself when the count returns to 0. Objects are created with a count of 0.
template <class I> class ComObject : public I
{
public:
    ComObject() = default;
    ComObject(const ComObject &) = delete;
    ComObject &operator=(const ComObject &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown)
        {
            if constexpr (std::is_same_v<I, IUnknown>)
                return E_NOINTERFACE;
            else if (iid != I::iid)
                return E_NOINTERFACE;
        }
        return HandOut(static_cast<I *>(this), out);
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override
    {
        const ULONG left = --mRefs;
        if (left == 0)
        {
            // References taken and dropped while the object is destroyed must not destroy it again.
            mRefs = kDestroying;
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    static constexpr ULONG kDestroying = 0x40000000;
    ULONG mRefs = 0;
};
