/*
 * Supplies test doubles for stream and object map: reads are answered from queues a test fills
 * beforehand, and calls are recorded for it to inspect. The object map is made through a
 * registered class object, as a real one would be, and counts its live instances so that a leak
 * shows.
 */
#include "StreamFakes.h"

int FakeObjectMap::alive = 0;

HRESULT FakeObjectMap::QueryInterface(REFIID iid, void **out)
{
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IObjectMap::iid)
        return E_NOINTERFACE;
    *out = static_cast<IObjectMap *>(this);
    AddRef();
    return S_OK;
}

ULONG FakeObjectMap::Release()
{
    const ULONG left = --refs;
    if (left == 0)
        delete this;
    return left;
}

void RegisterFakeObjectMapClass(FakeFramework &fw)
{
    fw.factory.classObjects[ZafClass::StreamObjectMap] = COMPtr<IUnknown>(static_cast<IGenericClassObject *>(
        new FakeClassObject(ZafClass::StreamObjectMap, [](IUnknown *outer, REFIID iid, void **out) {
            *out = nullptr;
            // Refuses to be created as part of an outer object.
            if (outer)
                return E_FAIL;
            // A new map has no references, so this pointer holds the first. If the interface is
            // refused, letting go of it deletes the map again.
            COMPtr<IObjectMap> map(new FakeObjectMap);
            return map->QueryInterface(iid, out);
        })));
}

HRESULT FakeInStream::ReadUInt32(DWORD *value)
{
    *value = 0;
    if (words.empty())
        return E_FAIL;
    *value = words.front();
    words.pop_front();
    return S_OK;
}

HRESULT FakeInStream::ReadString(IAutoORXString *out)
{
    // Recorded before the queue is looked at, so a failing read leaves its trace too.
    handedIn.push_back(*out);
    if (strings.empty())
        return E_FAIL;
    *out = strings.front();
    strings.pop_front();
    return S_OK;
}

HRESULT FakeOutStream::WritePersistObject(IPersistObject *object)
{
    // The object is noted even when the test has set a failing answer. The raw pointer holds no
    // reference.
    written.push_back(object);
    return answer;
}
