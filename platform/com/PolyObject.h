#pragma once
// Objects that live either alone or aggregated into an outer (controlling) object. The object keeps a
// non-delegating inner IUnknown with its own reference count; its interfaces hand QueryInterface, AddRef
// and Release to the controller: the outer object when aggregated, else the inner IUnknown itself.
//
//   PolyObject                the inner IUnknown and the controller; the deriving class says which
//                             interfaces it has (FindInterface).
//   ComAggregate<I1, I2, ...> a PolyObject that answers the listed interfaces (Also<IBase> and Mixin<T> as
//                             for ComObject) and delegates their IUnknown methods to the controller.
//   ComAggregateMore<Base, I1, ...>  an aggregatable Base with more interfaces.

#include "platform/com/ComObject.h"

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
                return HandOut(static_cast<IUnknown *>(this), out);
            IUnknown *found = mOwner.FindInterface(iid);
            if (!found)
                return E_NOINTERFACE;
            return HandOut(found, out); // through the controller, as every interface of the object counts
        }
        ULONG AddRef() override { return mCount.Increment(); }
        ULONG Release() override
        {
            const ULONG left = mCount.Decrement();
            if (left == 0)
            {
                mCount.MarkDestroying();
                delete &mOwner;
            }
            return left;
        }

    private:
        PolyObject &mOwner;
        ComSingleThreadCount mCount;
    };

    Inner mInner;
    IUnknown *mController;
};

template <class First, class... Rest>
class ComAggregate : public PolyObject, public First, public com_detail::BaseFor<Rest>...
{
    static_assert(!com_detail::IsAlso<First>::value,
                  "the first entry is an interface the object derives from");

public:
    HRESULT QueryInterface(REFIID iid, void **out) override { return Controller()->QueryInterface(iid, out); }
    ULONG AddRef() override { return Controller()->AddRef(); }
    ULONG Release() override { return Controller()->Release(); }

protected:
    explicit ComAggregate(IUnknown *outer) : PolyObject(outer) {}
    ~ComAggregate() override = default;

    IUnknown *FindInterface(REFIID iid) override
    {
        return ComInterfaceTable<First, Rest...>::template Find<First>(this, iid);
    }
};

// Adds interfaces to an aggregatable class (a ComAggregate or a class derived from one): the added ones
// are answered first, then the base's; their IUnknown methods go to the controller as the base's do.
template <class Base, class First, class... Rest>
class ComAggregateMore : public Base, public First, public com_detail::BaseFor<Rest>...
{
    static_assert(!com_detail::IsAlso<First>::value,
                  "the first entry is an interface the object derives from");

public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        return this->Controller()->QueryInterface(iid, out);
    }
    ULONG AddRef() override { return this->Controller()->AddRef(); }
    ULONG Release() override { return this->Controller()->Release(); }

protected:
    using Base::Base;
    ~ComAggregateMore() override = default;

    IUnknown *FindInterface(REFIID iid) override
    {
        if (IUnknown *found = ComInterfaceTable<First, Rest...>::template Find<First>(this, iid))
            return found;
        return Base::FindInterface(iid);
    }
};
