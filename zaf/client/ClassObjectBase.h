#pragma once
// Bases of the framework's own class objects. ZAFClassObjectBase<I> answers IUnknown, IZAFClassObject,
// the class-object interfaces that I derives from and I itself; it counts its references and deletes
// itself at 0 (a class object that lives as long as the process gives ComUnownedCount as its count). Its
// class name is the instance class's name as "class Name"; its category is null.
//
// Flavours over an instance class T:
//   ZAFClass<T>              CreateInstance makes a T (no aggregation) and asks it for the interface.
//   ZAFAggregatableClass<T>  CreateInstance makes a T aggregated under the outer object (required) and
//                            hands out its inner IUnknown; T derives from PolyObject with T(IUnknown *outer).
//   ZAFPersistClass<T>       as ZAFClass<T> (E_FAIL when T has no default constructor); CreateFromStream
//                            makes a T(IBinInStream *) that loads itself.
// T of ZAFClass and ZAFPersistClass is a COM object created with a count of 0.

#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <type_traits>
#include <typeinfo>

// "class " and the undecorated name of the type.
ORX::String ClassNameOf(const std::type_info &type);

namespace zaf_detail {
// The class object answers its interface and the class-object interfaces that it derives from.
template <class I, class Count>
using ClassObjectCom = std::conditional_t<
    std::is_base_of_v<IPersistClassObject, I>,
    ComObjectWithCount<Count, I, Also<IZAFClassObject>, Also<IGenericClassObject>, Also<IPersistClassObject>>,
    std::conditional_t<std::is_base_of_v<IGenericClassObject, I>,
                       ComObjectWithCount<Count, I, Also<IZAFClassObject>, Also<IGenericClassObject>>,
                       ComObjectWithCount<Count, I, Also<IZAFClassObject>>>>;
} // namespace zaf_detail

template <class I, class Count = ComSingleThreadCount>
class ZAFClassObjectBase : public zaf_detail::ClassObjectCom<I, Count>
{
    static_assert(std::is_base_of_v<IZAFClassObject, I>,
                  "a class object's interface begins with IZAFClassObject");

public:
    ZAFClassObjectBase(ClassId id, ORX::String name) : mClassId(id), mClassName(std::move(name)) {}

    HRESULT GetClassId(ClassId *id) override
    {
        if (!id)
            return E_POINTER;
        *id = mClassId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        if (!category)
            return E_POINTER;
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        if (!name)
            return E_POINTER;
        *name = mClassName;
        return S_OK;
    }

protected:
    ~ZAFClassObjectBase() override = default;

private:
    ClassId mClassId;
    ORX::String mClassName;
};

namespace zaf_detail {
// A new T asked for iid; the T dies again when it does not answer it.
template <class T> HRESULT CreateAndQuery(REFIID iid, void **out)
{
    COMPtr<T> object(new T);
    return object->QueryInterface(iid, out);
}
} // namespace zaf_detail

template <class T> class ZAFClass : public ZAFClassObjectBase<IGenericClassObject>
{
public:
    explicit ZAFClass(ClassId id) : ZAFClassObjectBase(id, ClassNameOf(typeid(T))) {}

    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return E_FAIL;
        return zaf_detail::CreateAndQuery<T>(iid, out);
    }
};

template <class T> class ZAFAggregatableClass : public ZAFClassObjectBase<IGenericClassObject>
{
public:
    explicit ZAFAggregatableClass(ClassId id) : ZAFClassObjectBase(id, ClassNameOf(typeid(T))) {}

    // The interface id is not consulted: the outer object gets the inner IUnknown.
    HRESULT CreateInstance(IUnknown *outer, REFIID, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!outer)
            return E_FAIL;
        IUnknown *inner = (new T(outer))->InnerUnknown();
        inner->AddRef();
        *out = inner;
        return S_OK;
    }
};

template <class T> class ZAFPersistClass : public ZAFClassObjectBase<IPersistClassObject>
{
public:
    explicit ZAFPersistClass(ClassId id) : ZAFClassObjectBase(id, ClassNameOf(typeid(T))) {}

    // A T that can only be read from a stream (it has no default constructor) is not made: E_FAIL.
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if constexpr (requires { new T; })
        {
            if (outer)
                return E_FAIL;
            return zaf_detail::CreateAndQuery<T>(iid, out);
        }
        else
        {
            (void)outer;
            (void)iid;
            return E_FAIL;
        }
    }
    HRESULT CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        COMPtr<T> object(new T(stream));
        return object->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(out));
    }
};
