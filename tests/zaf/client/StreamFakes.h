#pragma once
// Fakes of the framework's binary streams and of its stream object map, for the persistence helpers.

#include "FakeFramework.h"

#include "zaf/interfaces/IBinStream.h"

#include <deque>

// An object map that counts the live maps.
class FakeObjectMap final : public IObjectMap
{
public:
    FakeObjectMap() { ++alive; }
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override { return ++refs; }
    ULONG Release() override;
    HRESULT Add(DWORD, IUnknown *) override { return S_OK; }
    HRESULT Get(DWORD, IUnknown **) override { return E_FAIL; }
    HRESULT RemoveAll() override { return S_OK; }
    ULONG refs = 0;
    static int alive;

private:
    ~FakeObjectMap() { --alive; }
};

// Registers a class object for the stream object map class that makes FakeObjectMaps.
void RegisterFakeObjectMapClass(FakeFramework &fw);

// An input stream that answers strings and words from queues and carries an optional object map.
class FakeInStream final : public StaticObject<IBinInStream>
{
public:
    HRESULT GetStatus() override { return S_OK; }
    HRESULT GetPosition(DWORD *) override { return E_NOTIMPL; }
    HRESULT Reset() override { return E_NOTIMPL; }
    HRESULT ReadUInt8(BYTE *) override { return E_NOTIMPL; }
    HRESULT ReadUInt16(WORD *) override { return E_NOTIMPL; }
    // The next queued word; E_FAIL (and 0) when none is left.
    HRESULT ReadUInt32(DWORD *value) override;
    HRESULT ReadFloat(float *) override { return E_NOTIMPL; }
    HRESULT ReadDouble(double *) override { return E_NOTIMPL; }
    HRESULT ReadBytes(void *, DWORD) override { return E_NOTIMPL; }
    HRESULT ReadDynamicId(WORD *) override { return E_NOTIMPL; }
    HRESULT ReadId(DWORD *) override { return E_NOTIMPL; }
    HRESULT ReadPersistObject(IPersistObject **) override { return E_NOTIMPL; }
    HRESULT ReadObject(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT ReadSharedPersistObject(IPersistObject **) override { return E_NOTIMPL; }
    HRESULT ReadSharedObject(REFIID, void **) override { return E_NOTIMPL; }
    // The next queued string; E_FAIL when none is left (the string is left as it was).
    HRESULT ReadString(IAutoORXString *out) override;
    HRESULT ReadVersionedObject(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT ReadObjectVersion(REFIID, void **) override { return E_NOTIMPL; }
    HRESULT GetVersion(DWORD *) override { return E_NOTIMPL; }
    IObjectMap *GetObjectMap() override { return map; }

    std::deque<DWORD> words;
    std::deque<ORX::String> strings;
    IObjectMap *map = nullptr;
    // The string object each ReadString was handed, as it arrived.
    std::vector<ORX::String> handedIn;
};

// An output stream that records the objects handed to WritePersistObject.
class FakeOutStream final : public StaticObject<IBinOutStream>
{
public:
    HRESULT GetStatus() override { return S_OK; }
    HRESULT GetPosition(DWORD *) override { return E_NOTIMPL; }
    HRESULT SetPosition(DWORD) override { return E_NOTIMPL; }
    HRESULT Rewind() override { return E_NOTIMPL; }
    HRESULT WriteUInt8(BYTE) override { return E_NOTIMPL; }
    HRESULT WriteUInt16(WORD) override { return E_NOTIMPL; }
    HRESULT WriteUInt32(DWORD) override { return E_NOTIMPL; }
    HRESULT WriteFloat(float) override { return E_NOTIMPL; }
    HRESULT WriteDouble(double) override { return E_NOTIMPL; }
    HRESULT WriteBytes(const void *, DWORD) override { return E_NOTIMPL; }
    HRESULT WriteDynamicId(WORD) override { return E_NOTIMPL; }
    HRESULT WriteId(DWORD) override { return E_NOTIMPL; }
    HRESULT WritePersistObject(IPersistObject *object) override;
    HRESULT WriteSharedPersistObject(IPersistObject *) override { return E_NOTIMPL; }
    HRESULT WriteObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT WriteSharedObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT WriteString(IAutoORXString *) override { return E_NOTIMPL; }
    HRESULT WriteVersionedObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT WriteObjectVersion(IUnknown *) override { return E_NOTIMPL; }

    std::vector<IPersistObject *> written;
    HRESULT answer = S_OK;
};
