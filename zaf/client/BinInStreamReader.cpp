/*
 * Prepares a stream and an object map for loading and turns failed reads into empty or zero
 * values. The map is made before the stream is attached, so a stream without its own map still
 * finds one here.
 */
#include "zaf/client/BinInStreamReader.h"

#include "zaf/client/FrameworkServices.h"

BinInStreamReader::BinInStreamReader()
{
    if (IObjectFactory *factory = GetObjectFactory())
    {
        if (FAILED(factory->CreateInstance(nullptr, ZafClass::StreamObjectMap, IObjectMap::iid,
                                           mObjectMap.putVoid())))
            mObjectMap.reset();
    }
}

BinInStreamReader::BinInStreamReader(IBinInStream *stream) : BinInStreamReader()
{
    Attach(stream);
}

void BinInStreamReader::Attach(IBinInStream *stream)
{
    mStream = COMPtr<IBinInStream>(stream);
    if (stream)
    {
        if (IObjectMap *own = stream->GetObjectMap())
            mObjectMap = COMPtr<IObjectMap>(own);
    }
}

ORX::String BinInStreamReader::ReadString() const
{
    ORX::String text;
    // A failed read may leave part of a text behind, so it is cleared.
    if (mStream && FAILED(mStream->ReadString(&text)))
        text.clear();
    return text;
}

DWORD ReadVersion(const BinInStreamReader &reader, DWORD highest)
{
    DWORD version = 0;
    if (!reader.Stream() || FAILED(reader->ReadUInt32(&version)))
        version = 0;
    // A version equal to the highest still passes.
    if (version > highest)
        throw NeedAppUpdate();
    return version;
}
