#pragma once
// Base of objects that live either alone or aggregated into an outer (controlling) object. The object
// keeps a non-delegating inner IUnknown with its own reference count; its interfaces hand
// QueryInterface, AddRef and Release to the controller: the outer object when aggregated, else the
// inner IUnknown itself.

#include "platform/Unknown.h"

class PolyObject
{
public:
    PolyObject(const PolyObject &) = delete;
    PolyObject &operator=(const PolyObject &) = delete;

    // The non-delegating IUnknown: it alone counts the object's own references.
    IUnknown *InnerUnknown() { return &mInner; }
    IUnknown *Controller() const { return mController; }

protected:
    // A null outer makes a standalone object.
    explicit PolyObject(IUnknown *outer) : mInner(*this), mController(outer ? outer : &mInner) {}
    virtual ~PolyObject() = default;

    // The object's own interface for iid (IUnknown excluded), as the IUnknown at its start; null when the
    // object does not answer it.
    virtual IUnknown *FindInterface(REFIID iid) = 0;

private:
    class Inner final : public IUnknown
    {
    public:
        explicit Inner(PolyObject &owner) : mOwner(owner) {}
        HRESULT QueryInterface(REFIID iid, void **out) override
        {
            if (!out)
                return E_POINTER;
            *out = nullptr;
            if (iid == IID_IUnknown)
            {
                *out = this;
                AddRef();
                return S_OK;
            }
            IUnknown *found = mOwner.FindInterface(iid);
            if (!found)
                return E_NOINTERFACE;
            *out = found;
            found->AddRef(); // through the controller, as every interface of the object counts
            return S_OK;
        }
        ULONG AddRef() override { return ++mRefs; }
        ULONG Release() override
        {
            const ULONG left = --mRefs;
            if (left == 0)
            {
                // References taken and dropped while the object is destroyed must not destroy it again.
                mRefs = kDestroying;
                delete &mOwner;
            }
            return left;
        }

    private:
        static constexpr ULONG kDestroying = 0x40000000;
        PolyObject &mOwner;
        ULONG mRefs = 0;
    };

    Inner mInner;
    IUnknown *mController;
};
