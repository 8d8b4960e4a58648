/*
 * Wraps single stream reads and writes, turning a failed read into 0 but passing write results on.
 */
#include "kscore/lib/naming/StreamShorthands.h"

DWORD ReadUInt32(const BinInStreamReader &context)
{
    DWORD value = 0;
    if (!context.Stream() || FAILED(context.Stream()->ReadUInt32(&value)))
        return 0;
    return value;
}

HRESULT WriteUInt32(IBinOutStream *stream, DWORD value)
{
    return stream->WriteUInt32(value);
}

HRESULT WriteString(IBinOutStream *stream, const ORX::String &text)
{
    // The stream wants a non-const pointer.
    ORX::String copy = text;
    return stream->WriteString(&copy);
}
