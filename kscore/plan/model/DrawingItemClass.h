#pragma once
// The persistent class objects of the plan's items and drawings: a show's reader makes its plan and each
// item of a drawing, and a symbol file its symbol, through the class object of the id, (the drawing
// family's dynamic id category << 16) | the class number. A record that does not read whole gives no
// object.

#include "kscore/plan/model/DrawingItem.h"
#include "platform/com/COMPtr.h"
#include "zaf/client/ClassObjectBase.h"
#include "zaf/client/FrameworkServices.h"

#include <new>
#include <typeinfo>

// (the drawing family's category << 16) | number; the category is 0 while the framework cannot be reached.
inline ClassId DrawingClassId(WORD number)
{
    DWORD id = 0;
    MakeDynamicId(&id, kDrawingIdFamily, number);
    return id;
}

template <class T> class DrawingItemClass final : public ZAFClassObjectBase<IPersistClassObject>
{
public:
    DrawingItemClass() : DrawingItemClass(DrawingClassId(T::kClassNumber)) {}
    // An item whose id is not of the drawing family's.
    explicit DrawingItemClass(ClassId id) : ZAFClassObjectBase(id, ClassNameOf(typeid(T))) {}
    HRESULT CreateInstance(IUnknown *outer, REFIID iid, void **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (outer)
            return E_FAIL;
        COMPtr<T> item(new (std::nothrow) T);
        return item ? item->QueryInterface(iid, out) : E_OUTOFMEMORY;
    }
    HRESULT CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!stream)
            return E_POINTER;
        COMPtr<T> item(new (std::nothrow) T);
        if (!item)
            return E_OUTOFMEMORY;
        const HRESULT hr = item->Load(stream);
        if (FAILED(hr))
            return hr;
        return item->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(out));
    }
};
