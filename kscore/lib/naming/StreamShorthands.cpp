#include "kscore/lib/naming/StreamShorthands.h"

DWORD ReadUInt32(IBinInStream *stream)
{
    DWORD value = 0;
    if (FAILED(stream->ReadUInt32(&value)))
        return 0;
    return value;
}

HRESULT WriteUInt32(IBinOutStream *stream, DWORD value)
{
    return stream->WriteUInt32(value);
}

HRESULT WriteString(IBinOutStream *stream, const ORX::String &text)
{
    ORX::String copy = text;
    return stream->WriteString(&copy);
}
