// The holder over the framework's own key class, in libZafCore.so loaded by path and published as
// the host publishes it. A program of its own: the holder keeps the first key class it fetches for
// the life of the process.

#include "kscore/lib/keys/SettingsKey.h"

#include "platform/ComRuntime.h"
#include "platform/Module.h"
#include "tests/common/TestSupport.h"
#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/ISettingsRegistrar.h"
#include "zaf/interfaces/IZAFFrameWork.h"

#include <gtest/gtest.h>

namespace {
constexpr GUID kCategory = MakeGuid("{5E7A1D3C-0107-4000-8000-00000000F00D}");

TEST(SettingsKeyOnFramework, KeysOfTheFrameworksKeyClassAddressTheFrameworksSettings)
{
    const std::string path = BinDir() + "/libZafCore.so";
    HMODULE library = LoadLibraryA(path.c_str());
    ASSERT_NE(library, nullptr) << LastLoaderError();
    using GetClassObjectFn = HRESULT (*)(REFCLSID, REFIID, void **);
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(GetProcAddress(library, "DllGetClassObject"));
    ASSERT_NE(getClassObject, nullptr);
    COMPtr<IZAFFrameWork> framework;
    ASSERT_EQ(getClassObject(CLSID_ZAFFrameWork, IZAFFrameWork::iid, framework.putVoid()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_ZAFFrameWork, framework.get(), CLSCTX_INPROC_SERVER,
                                    REGCLS_MULTIPLEUSE, &cookie),
              S_OK);
    ASSERT_EQ(framework->Initialize(), S_OK);

    const SettingsKey key(0x80110003, 255, &kCategory);
    ASSERT_TRUE(key);
    ORX::String description;
    ASSERT_EQ(key.Get()->GetDescription(&description), S_OK);
    EXPECT_EQ(description, "ZAFId, uint32: {8011, 3} 0xff");
    WORD expected = 0;
    QueryAs<IDynamicIdFactory>(framework.get())->GetId(&kCategory, &expected);
    DWORD category = 0;
    key.Get()->GetCategory(&category);
    EXPECT_EQ(category, expected);
    EXPECT_NE(category, 0u);

    // Another holder of an equal key without a category reads what the first one stored.
    COMPtr<ISettingsRegistrar> settings = QueryAs<ISettingsRegistrar>(framework.get());
    ASSERT_EQ(settings->SetUint32(key.Get(), 42), S_OK);
    const SettingsKey same(0x80110003, 255, nullptr);
    DWORD value = 0;
    EXPECT_EQ(settings->GetUint32(same.Get(), &value), S_OK);
    EXPECT_EQ(value, 42u);

    settings->RemoveAll();
    framework->Cleanup();
    CoRevokeClassObject(cookie);
}
} // namespace
