#pragma once
// The object services: the broadcast subject, and the object-information list attached to it as its
// first observer, with an enumerator over that list.

#include "zaf/interfaces/IObjectServices.h"
#include "zafcore/core/BroadCastSubject.h"

#include <vector>

// The object-information list. It takes every notification and records nothing, so the list stays
// empty and EnumObjects enumerates nothing; it is kept for the shape of the object services.
class CObjInfoContainer final : public ComObject<IObserver>
{
public:
    struct Entry
    {
        COMPtr<IObjInfo> object;
        ORX::String name;
    };

    // Subscribes itself on the subject to the object-diagnostic event ids 0x80030000 to 0x80030003.
    HRESULT Subscribe(IUnknown *subject) override;
    HRESULT Notify(IUnknown *subject, DWORD eventId, DWORD cookie, void *data) override;

    const std::vector<Entry> &Entries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
};

class ObjectServices final : public ComPart<IObjectServices>
{
public:
    explicit ObjectServices(IUnknown *controller);
    ~ObjectServices();

    HRESULT EnumObjects(IEnumObjects **out) override;
    HRESULT GetSubject(ISubject **out) override;
    HRESULT Reserved5() override { return S_OK; }
    // AddRef then Release on every object of the list.
    HRESULT TouchAll() override;

    BroadCastSubject &Subject() { return mSubject; }
    CObjInfoContainer &Container() { return *mContainer.get(); }

private:
    BroadCastSubject mSubject;
    COMPtr<CObjInfoContainer> mContainer;
};
