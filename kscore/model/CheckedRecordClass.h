#pragma once

#include "platform/com/COMPtr.h"
#include "zaf/client/ClassObjectBase.h"

// The class object of a model object whose record is read whole and checked in its constructor: a damaged
// record gives no object at all, rather than a half-read one. T is made from the stream and answers the
// read's result with ReadResult(). A class whose objects the user adds from an object list names the
// category the list offers (a GUID that lives as long as the program).
template <class T> class CheckedRecordClass final : public ZAFPersistClass<T>
{
public:
    explicit CheckedRecordClass(ClassId id, const GUID *category = nullptr)
        : ZAFPersistClass<T>(id), mCategory(category)
    {
    }
    HRESULT GetCategory(const GUID **category) override
    {
        if (!category)
            return E_POINTER;
        *category = mCategory;
        return S_OK;
    }
    HRESULT CreateFromStream(ClassId, IBinInStream *stream, IPersistObject **out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (!stream)
            return E_POINTER;
        COMPtr<T> object(new T(stream));
        if (FAILED(object->ReadResult()))
            return object->ReadResult();
        return object->QueryInterface(IPersistObject::iid, reinterpret_cast<void **>(out));
    }

private:
    const GUID *mCategory;
};
