#pragma once
// IBinOutStream over the byte layer: the format of StreamFormat.h, with the stream's object map (object
// entries, the identity table of shared objects, the extension list) and its id map (GUID list, run-time
// ids). The reference-counted stream objects derive from it and supply IUnknown.
//
// Writers report failures: every operation answers E_FAIL once the stream is not good; an object whose
// class id cannot be had writes nothing; a shared object answers its body's result.

#include "platform/com/COMPtr.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zafcore/stream/BinStream.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

class BinOutStreamImpl : public IBinOutStream, protected ORX::BinOStream
{
public:
    HRESULT GetStatus() override;
    HRESULT GetPosition(DWORD *position) override;
    HRESULT SetPosition(DWORD position) override;
    HRESULT Rewind() override;
    HRESULT WriteUInt8(BYTE value) override;
    HRESULT WriteUInt16(WORD value) override;
    HRESULT WriteUInt32(DWORD value) override;
    HRESULT WriteFloat(float value) override;
    HRESULT WriteDouble(double value) override;
    HRESULT WriteBytes(const void *bytes, DWORD count) override;
    HRESULT WriteDynamicId(WORD category) override;
    HRESULT WriteId(DWORD id) override;
    HRESULT WritePersistObject(IPersistObject *object) override;
    HRESULT WriteSharedPersistObject(IPersistObject *object) override;
    HRESULT WriteObject(IUnknown *object) override;
    HRESULT WriteSharedObject(IUnknown *object) override;
    HRESULT WriteString(IAutoORXString *text) override;
    HRESULT WriteVersionedObject(IUnknown *object) override;
    HRESULT WriteObjectVersion(IUnknown *object) override;

    // Writes the fresh header; the creation operations call it once, then look at the state.
    void Start();

protected:
    // factory: the registry asked for extension names and, through its controlling object, the dynamic-id
    // factory; may be null (objects then carry no extension and only static ids can be written).
    BinOutStreamImpl(std::unique_ptr<std::streambuf> buffer, IObjectFactory *factory);
    // Completes the stream (Close).
    ~BinOutStreamImpl() override;

    // After Rewind has written the fresh header: a back-end that can shorten its device does so.
    virtual void Rewound() {}
    // Completes the stream now (its tables written, its header patched, the buffer synchronised); once only,
    // so the destructor then has nothing left to do. A back-end that must act on its device after the
    // stream's last bytes calls it from its own destructor first.
    void Complete() { close(); }

private:
    struct ObjectEntry
    {
        DWORD position;
        DWORD length;
        DWORD extension;
    };

    HRESULT result() const { return Good() ? S_OK : E_FAIL; }
    // Writes the tables at the end of the data, patches the header and synchronises the buffer.
    void close();
    bool writeHeader();
    void writeIdTable();
    void writeObjectTable();

    // The stream-local index of a category's GUID, added to the id table on first use; false when the
    // category has no GUID or the table is full.
    bool categoryIndex(WORD category, DWORD &index);
    // The written form of a 32-bit id; false when its category cannot be written.
    bool encodeId(DWORD id, DWORD &word);
    // The stream extension index of a class (kNoExtension for an unregistered class).
    DWORD extensionOf(ClassId id);
    // The first-occurrence form under a new index; shared objects are recorded before their body.
    HRESULT writeFirstOccurrence(IPersistObject *object, ClassId id, bool shared);

    COMPtr<IObjectFactory> mFactory;
    COMPtr<IDynamicIdFactory> mIds;
    bool mClosed = false;

    std::vector<ObjectEntry> mEntries;
    // Shared objects written, by identity; each held with a reference so that its address cannot be
    // reused by another object while the stream lives.
    std::unordered_map<IPersistObject *, DWORD> mSharedIndex;
    std::vector<COMPtr<IPersistObject>> mSharedHeld;
    std::vector<ORX::String> mExtensionNames;
    // Registry extension index -> stream extension index.
    std::unordered_map<DWORD, DWORD> mStreamExtension;
    std::unordered_map<ClassId, DWORD> mClassExtension;

    std::vector<GUID> mGuids;
    std::unordered_map<WORD, DWORD> mCategoryIndex;
    std::vector<DWORD> mRunTimeIds;
    std::unordered_set<DWORD> mRunTimeSeen;
};
