#pragma once
// The framework's class registry: class objects by 32-bit class id, each tagged with the category it
// reported and with the extension that was being loaded when it was registered.

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/interfaces/IObjectFactory.h"

#include <map>
#include <vector>

class ObjectFactoryImpl final : public ComPart<IObjectFactory>
{
public:
    // Index of the extension "Default", which owns every class registered outside an extension's load.
    static constexpr DWORD kDefaultExtension = 0;

    explicit ObjectFactoryImpl(IUnknown *controller);
    ~ObjectFactoryImpl();

    HRESULT CreateInstance(IUnknown *outer, ClassId id, REFIID iid, void **out) override;
    HRESULT CreateFromStream(ClassId id, IBinInStream *stream, IPersistObject **out) override;
    HRESULT GetClassObject(ClassId id, REFIID iid, void **out) override;
    HRESULT RegisterClassObject(IUnknown *classObject) override;
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT RegisterClassObjects(IEnumClassObjects *classObjects) override;
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT EnumClassObjects(const GUID *category, IEnumClassObjects **out) override;
    HRESULT RemoveAll() override;
    HRESULT BeginExtension(ORX::String name) override;
    HRESULT EndExtension() override;
    HRESULT GetExtensionOf(ClassId id, DWORD *index) override;
    HRESULT GetExtensionName(DWORD index, ORX::String *name) override;
    HRESULT CountClassObjects(const GUID *category, DWORD *count) override;

    std::size_t ExtensionCount() const { return mExtensions.size(); }
    // The listing face, a part of the same framework object.
    IClassRegistryListing *Listing() { return &mListing; }
    DWORD CurrentExtension() const { return mCurrentExtension; }

private:
    struct Entry
    {
        COMPtr<IZAFClassObject> classObject;
        const GUID *category;
        DWORD extension;
    };

    class RegistryListing final : public ComPart<IClassRegistryListing>
    {
    public:
        RegistryListing(IUnknown *controller, ObjectFactoryImpl &factory)
            : ComPart(controller), mFactory(factory)
        {
        }
        HRESULT EnumExtensionClassObjects(const ORX::String &extension, IEnumClassObjects **out) override;

    private:
        ObjectFactoryImpl &mFactory;
    };

    static bool categoryMatches(const GUID *wanted, const GUID *registered);

    std::map<ClassId, Entry> mRegistry;
    std::vector<ORX::String> mExtensions;
    DWORD mCurrentExtension = kDefaultExtension;
    RegistryListing mListing;
};

// An enumerator over a shared, reference-counted list of class objects; clones share the list.
COMPtr<IEnumClassObjects> MakeClassObjectEnumerator(std::vector<COMPtr<IZAFClassObject>> classObjects);
