#pragma once
// A smart pointer to an output stream (one reference) with the write of a nested persistent object.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IBinStream.h"

class BinOutStreamPtr : public COMPtr<IBinOutStream>
{
public:
    using COMPtr<IBinOutStream>::COMPtr;
    BinOutStreamPtr(COMPtr<IBinOutStream> stream) : COMPtr<IBinOutStream>(std::move(stream)) {}

    // Writes the object through its IPersistObject face (WritePersistObject): its class id and contents,
    // or a null object when it is null or does not answer IPersistObject. Answers the stream's result
    // (E_FAIL without a stream).
    HRESULT WriteObject(IUnknown *object) const;
};
