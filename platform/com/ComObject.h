#pragma once
// The project's COM objects: a class lists the interfaces it answers and the toolkit supplies
// QueryInterface, AddRef and Release.
//
//   ComObject<I1, I2, ...>        a standalone object, born with a count of 0, deleted at 0.
//   SharedComObject<I1, I2, ...>  the same with a count that any thread may move, born with one
//                                 reference (its creator's).
//   UnownedComObject<I1, I2, ...> an object that something else owns and deletes (its window, a map, the
//                                 stack): its count moves, but 0 does not delete it.
//   StaticComObject<I1, I2, ...>  an object that lives as long as the process: its count stays at 1.
//   ComObjectMore<Base, I1, ...>  a class on one of these with more interfaces.
//
// The first entry may also be a class that implements an interface (its id is the interface's), with
// constructor arguments passed through. Each listed interface is answered by its own id (one that has none,
// by IUnknown's alone), IUnknown by the first one. An interface that a listed one derives from is answered
// only when it is listed as Also<IBase>: it names an id, not a further base class; Also<IBase, Via> reaches
// it through the listed Via instead of the first entry. Mixin<T> adds a base class whose id is not answered.
// A first entry Mixin<T> is the object's IUnknown, its own id not answered; a first Also<IBase, Via> makes
// that interface of the class Via the object's IUnknown. An object that answers more ids
// at run time (a part it wraps, a face its state chooses) says so in
// QueryMore; AnswersNothing makes one that answers no id at all.

#include "platform/Unknown.h"

#include <atomic>
#include <type_traits>
#include <utility>

// Hands out an interface pointer with one reference, as QueryInterface does.
template <class I> HRESULT HandOut(I *object, void **out)
{
    *out = object;
    object->AddRef();
    return S_OK;
}

// Names a base interface of a listed interface (the first one unless Via is given) that QueryInterface
// answers too.
template <class IBase, class Via = void> struct Also
{
};

// Listed, makes the object answer no id at all, not even IUnknown's: a callback that lives on its caller's
// stack for one call and that nobody asks for an interface.
struct AnswersNothing
{
};

// A class the object derives from for its implementation (it may carry an interface of its own) whose id
// QueryInterface does not answer; the object supplies its IUnknown methods.
template <class T> struct Mixin
{
};

namespace com_detail {
template <class T> struct IsAlso : std::false_type
{
};
template <class IBase, class Via> struct IsAlso<Also<IBase, Via>> : std::true_type
{
};

// The listed class an Also<> entry's interface is reached through.
template <class Entry, class First> struct PathOf
{
    using type = First;
};
template <class IBase, class Via, class First> struct PathOf<Also<IBase, Via>, First>
{
    using type = std::conditional_t<std::is_void_v<Via>, First, Via>;
};

// What the object derives from for a list entry: the interface itself, or nothing for Also<>.
template <class T> struct IsMixin : std::false_type
{
};
template <class T> struct IsMixin<Mixin<T>> : std::true_type
{
};

template <class T> struct EmptyBase
{
};
template <class T> struct BaseOf
{
    using type = std::conditional_t<IsAlso<T>::value, EmptyBase<T>, T>;
};
template <class T> struct BaseOf<Mixin<T>>
{
    using type = T;
};
template <class T> using BaseFor = typename BaseOf<T>::type;

template <class T> struct Answered
{
    using type = T;
};
template <class IBase, class Via> struct Answered<Also<IBase, Via>>
{
    using type = IBase;
};

// An interface without an id of its own is answered as IUnknown only.
template <class I> constexpr bool HasIid = requires
{
    I::iid;
};

template <class Self, class First, class Entry> IUnknown *Match(Self *self, REFIID iid)
{
    using I = typename Answered<Entry>::type;
    if constexpr (std::is_same_v<I, IUnknown> || IsMixin<Entry>::value || !HasIid<I>)
        return nullptr;
    else if (iid != I::iid)
        return nullptr;
    else if constexpr (IsAlso<Entry>::value)
        return static_cast<I *>(static_cast<typename PathOf<Entry, First>::type *>(self));
    else
        return static_cast<I *>(self);
}
} // namespace com_detail

// The interfaces of a list answered by id, as the IUnknown at the start of the interface found; null for
// an id the list does not answer. IUnknown's own id is the caller's business.
template <class... Entries> struct ComInterfaceTable
{
    template <class First, class Self> static IUnknown *Find(Self *self, REFIID iid)
    {
        IUnknown *found = nullptr;
        ((found = found ? found : com_detail::Match<Self, First, Entries>(self, iid)), ...);
        return found;
    }
};

// A count that one thread moves; the object starts unreferenced.
class ComSingleThreadCount
{
public:
    static constexpr ULONG kInitial = 0;
    static constexpr bool kDeletes = true;
    ULONG Increment() { return ++mRefs; }
    ULONG Decrement() { return --mRefs; }
    void MarkDestroying() { mRefs = kDestroying; }

private:
    // References taken and dropped while the object is destroyed must not destroy it again.
    static constexpr ULONG kDestroying = 0x40000000;
    ULONG mRefs = kInitial;
};

// A count that any thread may move; the object starts with its creator's reference.
class ComAtomicCount
{
public:
    static constexpr ULONG kInitial = 1;
    static constexpr bool kDeletes = true;
    ULONG Increment() { return mRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Decrement() { return mRefs.fetch_sub(1, std::memory_order_acq_rel) - 1; }
    void MarkDestroying() { mRefs.store(kDestroying, std::memory_order_relaxed); }

private:
    static constexpr ULONG kDestroying = 0x40000000;
    std::atomic<ULONG> mRefs{kInitial};
};

// A count that one thread moves on an object owned elsewhere: at 0 the owner, not the count, decides.
class ComUnownedCount
{
public:
    static constexpr ULONG kInitial = 0;
    static constexpr bool kDeletes = false;
    ULONG Increment() { return ++mRefs; }
    ULONG Decrement() { return --mRefs; }
    void MarkDestroying() {}

private:
    ULONG mRefs = kInitial;
};

// The count of an object that lives as long as the process: clients may keep it without a reference,
// so AddRef and Release answer 1 and never delete it.
class ComFixedCount
{
public:
    static constexpr ULONG kInitial = 1;
    static constexpr bool kDeletes = false;
    ULONG Increment() { return kInitial; }
    ULONG Decrement() { return kInitial; }
    void MarkDestroying() {}
};

template <class Count, class First, class... Rest>
class ComObjectWithCount : public com_detail::BaseFor<First>, public com_detail::BaseFor<Rest>...
{
    // A first entry given as Mixin<T> is the object's IUnknown without its own id being answered; one given
    // as Also<I, Via> makes I, reached through Via, the object's IUnknown.
    using FirstBase = com_detail::BaseFor<First>;
    static_assert(!com_detail::IsAlso<First>::value ||
                      !std::is_void_v<typename com_detail::PathOf<First, void>::type>,
                  "a first Also<> entry names the class it is reached through");

public:
    ComObjectWithCount() = default;
    // The first entry may be an implementation class: its constructor's arguments.
    template <class... Args>
    requires(sizeof...(Args) > 0) explicit ComObjectWithCount(Args &&...args)
        : FirstBase(std::forward<Args>(args)...)
    {
    }
    ComObjectWithCount(const ComObjectWithCount &) = delete;
    ComObjectWithCount &operator=(const ComObjectWithCount &) = delete;

    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if constexpr ((std::is_same_v<Rest, AnswersNothing> || ...))
            return E_NOINTERFACE;
        IUnknown *found = iid == IID_IUnknown
                              ? Identity()
                              : ComInterfaceTable<First, Rest...>::template Find<FirstBase>(this, iid);
        if (!found)
            return QueryMore(iid, out);
        return HandOut(found, out);
    }
    ULONG AddRef() override { return mCount.Increment(); }
    ULONG Release() override
    {
        const ULONG left = mCount.Decrement();
        if (Count::kDeletes && left == 0)
        {
            mCount.MarkDestroying();
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObjectWithCount() = default;

    // The object's IUnknown: its first entry.
    IUnknown *Identity()
    {
        if constexpr (com_detail::IsAlso<First>::value)
            return static_cast<typename com_detail::Answered<First>::type *>(
                static_cast<typename com_detail::PathOf<First, void>::type *>(this));
        else
            return static_cast<IUnknown *>(static_cast<FirstBase *>(this));
    }

    // An id that the list does not answer (*out is null): the object's answer at run time, with a
    // reference in *out; none by default.
    virtual HRESULT QueryMore(REFIID, void **) { return E_NOINTERFACE; }

    // Holds the count up while others take and drop references on an object that nobody may hold yet (in
    // its constructor, or a query answered by a part it wraps), and lets it down without deleting it.
    void HoldCount() { mCount.Increment(); }
    void DropHold() { mCount.Decrement(); }

private:
    Count mCount;
};

template <class... Interfaces>
class ComObject : public ComObjectWithCount<ComSingleThreadCount, Interfaces...>
{
public:
    using ComObjectWithCount<ComSingleThreadCount, Interfaces...>::ComObjectWithCount;

protected:
    ~ComObject() override = default;
};

template <class... Interfaces>
class SharedComObject : public ComObjectWithCount<ComAtomicCount, Interfaces...>
{
public:
    using ComObjectWithCount<ComAtomicCount, Interfaces...>::ComObjectWithCount;

protected:
    ~SharedComObject() override = default;
};

template <class... Interfaces>
class UnownedComObject : public ComObjectWithCount<ComUnownedCount, Interfaces...>
{
public:
    using ComObjectWithCount<ComUnownedCount, Interfaces...>::ComObjectWithCount;

protected:
    ~UnownedComObject() override = default;
};

template <class... Interfaces> class StaticComObject : public ComObjectWithCount<ComFixedCount, Interfaces...>
{
public:
    using ComObjectWithCount<ComFixedCount, Interfaces...>::ComObjectWithCount;

protected:
    ~StaticComObject() override = default;
};

// Adds interfaces to a class on the toolkit (or one derived from it): the added ones are answered first,
// then whatever the base answers, IUnknown included; the added bases' IUnknown methods are the base's.
// Constructor arguments go to the base.
template <class Base, class First, class... Rest>
class ComObjectMore : public Base, public First, public com_detail::BaseFor<Rest>...
{
    static_assert(!com_detail::IsAlso<First>::value,
                  "the first entry is an interface the object derives from");

public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid != IID_IUnknown)
            if (IUnknown *found = ComInterfaceTable<First, Rest...>::template Find<First>(this, iid))
                return HandOut(found, out);
        return Base::QueryInterface(iid, out);
    }
    ULONG AddRef() override { return Base::AddRef(); }
    ULONG Release() override { return Base::Release(); }

protected:
    using Base::Base;
    ~ComObjectMore() override = default;
};
