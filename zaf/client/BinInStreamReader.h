#pragma once
// The reading context of a persistent object's Load: the input stream and the object map through which
// nested and versioned objects are resolved, one reference on each. Every reader starts by building one
// on its stream and reads its own version word first (ReadVersion).

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IBinStream.h"

// Thrown by a reader that meets a record version newer than it knows: the data was written by a newer
// program. It carries nothing; it is caught across modules, so its type is visible to every module.
class __attribute__((visibility("default"))) NeedAppUpdate
{
};

class BinInStreamReader
{
public:
    // A new, empty object map of the framework (none when the framework cannot make one); no stream yet.
    BinInStreamReader();
    // As above, then Attach(stream).
    explicit BinInStreamReader(IBinInStream *stream);
    // Releases the stream, then the object map.
    ~BinInStreamReader() = default;
    BinInStreamReader(const BinInStreamReader &) = delete;
    BinInStreamReader &operator=(const BinInStreamReader &) = delete;

    // Keeps the stream with a reference; a stream that carries an object map of its own brings that map,
    // which replaces the reader's.
    void Attach(IBinInStream *stream);

    IBinInStream *Stream() const { return mStream.get(); }
    IBinInStream *operator->() const { return mStream.get(); }
    IObjectMap *ObjectMap() const { return mObjectMap.get(); }

    // One string from the stream; empty when the read fails or there is no stream.
    ORX::String ReadString() const;

private:
    // Declared first, released last.
    COMPtr<IObjectMap> mObjectMap;
    COMPtr<IBinInStream> mStream;
};

// Reads a record's u32 version word; a version above highest throws NeedAppUpdate. A stream that cannot
// be read gives version 0.
DWORD ReadVersion(const BinInStreamReader &reader, DWORD highest);
