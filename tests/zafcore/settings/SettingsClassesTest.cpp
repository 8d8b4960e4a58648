/*
 * Checks which class objects the settings code registers, in what order, and what a factory makes
 * of them. The order is observed with a recording factory that notes each offer. Repeated
 * registration is tried on a real ObjectFactoryImpl, and the final class list is read from a
 * framework after Initialize.
 */
#include "zafcore/settings/SettingsClasses.h"

#include "tests/zafcore/ZafTestObjects.h"
#include "zafcore/core/ObjectFactoryImpl.h"
#include "zafcore/core/ZAFFrameWork.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Records the class id of every class object offered, and holds it as a registry would.
class RecordingFactory final : public ComObject<IObjectFactory>
{
public:
    // Registration goes through RegisterClassObject alone; the other methods answer E_NOTIMPL
    // because these tests need nothing from them.
    HRESULT CreateInstance(IUnknown *, ClassId, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT CreateFromStream(ClassId, IBinInStream *, IPersistObject **) override { return E_NOTIMPL; }
    HRESULT GetClassObject(ClassId, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT RegisterClassObject(IUnknown *classObject) override
    {
        // The cast asks no QueryInterface, so it relies on the caller passing the IUnknown base of
        // an IZAFClassObject.
        auto *zafClass = reinterpret_cast<IZAFClassObject *>(classObject);
        ClassId id = 0;
        zafClass->GetClassId(&id);
        ids.push_back(id);
        held.emplace_back(zafClass);
        return S_OK;
    }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT RegisterClassObjects(IEnumClassObjects *) override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT EnumClassObjects(const GUID *, IEnumClassObjects **) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }
    HRESULT BeginExtension(ORX::String) override { return E_NOTIMPL; }
    HRESULT EndExtension() override { return E_NOTIMPL; }
    HRESULT GetExtensionOf(ClassId, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetExtensionName(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT CountClassObjects(const GUID *, DWORD *) override { return E_NOTIMPL; }

    // Ids are appended as offered, so a class offered twice would appear twice and the order of
    // the calls can be compared.
    std::vector<ClassId> ids;
    std::vector<COMPtr<IZAFClassObject>> held;
};

TEST(SettingsClasses, TheValuesTheKeysAndTheRegistrarAreRegisteredInThatOrder)
{
    // A new ComObject has no references yet; this pointer takes the first.
    COMPtr<RecordingFactory> factory(new RecordingFactory);
    RegisterSettingsClasses(factory.get());
    EXPECT_EQ(factory->ids,
              (std::vector<ClassId>{0x8000000B, 0x8000000C, 0x8000000D, 0x8000000A, 0x80000001}));
}

TEST(SettingsClasses, RegisteringTwiceKeepsTheFirstClassObjects)
{
    // Declared before the factory that receives its address, so it is destroyed after it.
    TestController controller;
    ObjectFactoryImpl factory(&controller);
    RegisterSettingsClasses(&factory);
    COMPtr<IZAFClassObject> first;
    factory.GetClassObject(ZafClass::SettingsUInt32, IZAFClassObject::iid, first.putVoid());
    RegisterSettingsClasses(&factory);
    DWORD count = 0;
    factory.CountClassObjects(nullptr, &count);
    // Five classes were offered twice. The second round neither adds entries nor, as the pointer
    // comparison below shows, replaces the first ones.
    EXPECT_EQ(count, 5u);
    COMPtr<IZAFClassObject> again;
    factory.GetClassObject(ZafClass::SettingsUInt32, IZAFClassObject::iid, again.putVoid());
    EXPECT_EQ(again.get(), first.get());
}

TEST(SettingsClasses, AfterInitializeTheClassListBeginsWithTheRegistrarAndHoldsTheSettingsClasses)
{
    ZAFFrameWork *framework = ZAFFrameWork::Create();
    // The object from Create is counted from here on; the Release at the end of the test balances
    // this call.
    framework->AddRef();
    ASSERT_EQ(framework->Initialize(), S_OK);
    COMPtr<IEnumClassObjects> all;
    ASSERT_EQ(framework->Factory().EnumClassObjects(nullptr, all.put()), S_OK);
    std::vector<ClassId> ids;
    IZAFClassObject *next = nullptr;
    while (all->Next(1, &next, nullptr) == S_OK)
    {
        ClassId id = 0;
        next->GetClassId(&id);
        ids.push_back(id);
        // Next hands out a reference with each class object, which has to be given back on every
        // turn.
        next->Release();
    }
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), ZafClass::SettingsRegistrar);
    std::vector<ClassId> settings;
    for (ClassId id : ids)
    {
        // The id range runs from 0x8000000A to 0x8000000D and leaves out the registrar, whose id
        // is 0x80000001.
        if (id >= ZafClass::SettingsKeys && id <= ZafClass::SettingsDouble)
            settings.push_back(id);
    }
    // The key class comes first here although RegisterSettingsClasses offers it after the value
    // classes, so the list does not follow the order of those calls.
    EXPECT_EQ(settings, (std::vector<ClassId>{0x8000000A, 0x8000000B, 0x8000000C, 0x8000000D}));
    // The enumerator goes before the framework, so it is not left holding class objects after the
    // release.
    all.reset();
    framework->Release();
}
} // namespace
