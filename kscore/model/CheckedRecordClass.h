#pragma once

#include "platform/com/COMPtr.h"
#include "zaf/client/ClassObjectBase.h"

// The class object of a model object whose record is read whole and checked in its constructor: a damaged
// record gives no object at all, rather than a half-read one. T is made from the stream and answers the
// read's result with ReadResult().
template <class T> class CheckedRecordClass final : public ZAFPersistClass<T>
{
public:
    using ZAFPersistClass<T>::ZAFPersistClass;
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
};
