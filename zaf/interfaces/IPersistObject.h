#pragma once

#include "zaf/interfaces/ZafIds.h"

struct IBinInStream;
struct IBinOutStream;

// An object that reads and writes itself on the framework's binary streams.
struct IPersistObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{4F631E17-CB46-4CD8-830C-D68464A1AD12}");
    virtual HRESULT Load(IBinInStream *stream) = 0;
    virtual HRESULT Save(IBinOutStream *stream) = 0;
    virtual HRESULT GetClassId(ClassId *id) = 0;
};
