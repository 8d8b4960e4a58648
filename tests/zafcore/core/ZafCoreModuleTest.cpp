// The library's exports and the framework singleton, through libZafCore.so loaded by path.

#include "tests/zafcore/ZafTestObjects.h"

#include "zaf/interfaces/IDynamicIdFactory.h"
#include "zaf/interfaces/IObjectFactory.h"
#include "zaf/interfaces/IObjectServices.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {
constexpr IID kModuleNoSuchInterface = MakeGuid("{0BADF00D-0000-4000-8000-000000000001}");

// The tests here work on one framework singleton, so registered classes and reference counts can
// carry over from one test to the next. Tests that depend on them set the state themselves or
// compare with a value read first.
const ZafLibrary &lib()
{
    return ZafLibrary::Get();
}

TEST(ZafCoreModule, TwoCallsWithDifferentInterfacesGiveOneObjectAndOneCount)
{
    COMPtr<IZAFFrameWork> framework;
    COMPtr<IObjectFactory> factory;
    ASSERT_EQ(lib().getClassObject(CLSID_ZAFFrameWork, IZAFFrameWork::iid, framework.putVoid()), S_OK);
    ASSERT_EQ(lib().getClassObject(CLSID_ZAFFrameWork, IObjectFactory::iid, factory.putVoid()), S_OK);

    // Going back from the factory must give the very pointer that the first call returned, which
    // shows that both calls reached the same object.
    COMPtr<IZAFFrameWork> back = QueryAs<IZAFFrameWork>(factory.get());
    EXPECT_EQ(back.get(), framework.get());
    back.reset();

    // Other holders may have references to the singleton, so only differences from this value are
    // checked.
    const ULONG before = CountOf(framework.get());
    EXPECT_EQ(factory->AddRef(), before + 1);
    EXPECT_EQ(framework->AddRef(), before + 2);
    EXPECT_EQ(CountOf(factory.get()), before + 2);
    // The two AddRef calls were made by hand, outside the smart pointers, and need their own
    // Release calls. Either pointer would do, since both act on one count.
    framework->Release();
    factory->Release();
    EXPECT_EQ(CountOf(framework.get()), before);
}

TEST(ZafCoreModule, AnotherClassIdIsNotAvailable)
{
    // The non-null start value shows that a refused class id also clears the result.
    void *out = &out;
    EXPECT_EQ(lib().getClassObject(CLSID_ZAFBootLog, IID_IUnknown, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(lib().getClassObject(CLSID_ZAFFrameWork, IID_IUnknown, nullptr), E_POINTER);
}

TEST(ZafCoreModule, UnknownInterfaceIsRefusedWithANullPointer)
{
    void *out = &out;
    EXPECT_EQ(lib().getClassObject(CLSID_ZAFFrameWork, kModuleNoSuchInterface, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

TEST(ZafCoreModule, NeverUnloadsAndDoesNotSelfRegister)
{
    // In COM, S_FALSE from this export tells the caller to keep the library loaded.
    EXPECT_EQ(lib().canUnloadNow(), S_FALSE);
    EXPECT_TRUE(FAILED(lib().registerServer()));
    EXPECT_TRUE(FAILED(lib().unregisterServer()));
}

TEST(ZafCoreModule, EveryServiceAnswersForTheSettingsRegistrarOfTheSingleton)
{
    // Each of these interfaces is requested from the library in its own call, and the settings
    // registrar is then queried from the result. A service that did not pass the query on to the
    // whole object would fail here under its own GUID.
    const IID services[] = {IID_IUnknown,
                            IZAFFrameWork::iid,
                            IDynamicIdFactory::iid,
                            IZAFEventMap::iid,
                            IUniqueIdAllocator::iid,
                            IObjectServices::iid,
                            ISubject::iid,
                            IObjectFactory::iid,
                            IClassRegistryListing::iid,
                            IMessageProcessor::iid,
                            IRunningComponentRegistry::iid};
    COMPtr<ISettingsRegistrar> expected = lib().Framework<ISettingsRegistrar>();
    ASSERT_TRUE(expected);
    for (const IID &iid : services)
    {
        COMPtr<IUnknown> service;
        ASSERT_EQ(lib().getClassObject(CLSID_ZAFFrameWork, iid, service.putVoid()), S_OK)
            << GuidToString(iid);
        COMPtr<ISettingsRegistrar> settings = QueryAs<ISettingsRegistrar>(service.get());
        EXPECT_EQ(settings.get(), expected.get()) << GuidToString(iid);
    }
}

TEST(ZafCoreModule, TheSettingsRegistrarAnswersWithTheControllingObject)
{
    COMPtr<ISettingsRegistrar> settings = lib().Framework<ISettingsRegistrar>();
    COMPtr<IObjectFactory> factory = lib().Framework<IObjectFactory>();
    COMPtr<IObjectFactory> throughSettings = QueryAs<IObjectFactory>(settings.get());
    EXPECT_EQ(throughSettings.get(), factory.get());

    COMPtr<IUnknown> identity;
    lib().getClassObject(CLSID_ZAFFrameWork, IID_IUnknown, identity.putVoid());
    // This constructor queries for IID_IUnknown. COM requires one object to give the same IUnknown
    // pointer whichever interface is asked, so equal addresses show that the registrar is part of
    // the singleton.
    COMPtr<IUnknown> settingsIdentity(settings.get(), IID_IUnknown);
    EXPECT_EQ(settingsIdentity.get(), identity.get());

    // The registrar's references are the singleton's.
    const ULONG before = CountOf(identity.get());
    settings->AddRef();
    EXPECT_EQ(CountOf(identity.get()), before + 1);
    settings->Release();

    // The query starts at the factory but is answered by the registrar, as the class id read below
    // shows.
    COMPtr<IPersistObject> persist = QueryAs<IPersistObject>(factory.get());
    ASSERT_TRUE(persist);
    ClassId id = 0;
    EXPECT_EQ(persist->GetClassId(&id), S_OK);
    EXPECT_EQ(id, ZafClass::SettingsRegistrar);
}

// Resolves symbolic links and relative parts. If realpath fails it returns null, and the path is
// handed back unchanged.
std::string realPath(const std::string &path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : path;
}

TEST(ZafCoreModule, InitializeAndCleanupWriteTheirBootLogLines)
{
    // The log has to exist before Initialize, because the lines checked below are written during
    // that call.
    PublishedBootLog log;
    COMPtr<IZAFFrameWork> framework = lib().Framework<IZAFFrameWork>();
    ASSERT_EQ(framework->Initialize(), S_OK);
    // An ASSERT and not an EXPECT, because the lines are read by index below and a shorter list
    // would be read past its end.
    ASSERT_EQ(log.Lines().size(), 4u);
    EXPECT_EQ(log.Lines()[0], "ZAF FrameWork Initialized");
    // The library writes the resolved path, while lib().path may hold a link or a relative path,
    // so the expected text is resolved too.
    EXPECT_EQ(log.Lines()[1], "ZAF DLL path: " + realPath(lib().path));
    // __TIME__ and __DATE__ as the compiler stamps them: "12:01:02, Dec  2 2026".
    EXPECT_TRUE(std::regex_match(
        log.Lines()[2], std::regex(R"(ZAF DLL compiled on: \d\d:\d\d:\d\d, [A-Z][a-z]{2} [ \d]\d \d{4})")))
        << log.Lines()[2];
    EXPECT_EQ(log.Lines()[3],
              "ZAF DLL file size : " + std::to_string(std::filesystem::file_size(lib().path)));

    ASSERT_EQ(framework->Cleanup(), S_OK);
    // Cleanup adds exactly one line to the four from Initialize.
    ASSERT_EQ(log.Lines().size(), 5u);
    EXPECT_EQ(log.Lines()[4], "ZAFFrameWork::Cleanup");
}

TEST(ZafCoreModule, WithoutABootLogTheLinesVanishAndNothingFails)
{
    COMPtr<IZAFFrameWork> framework = lib().Framework<IZAFFrameWork>();
    EXPECT_EQ(framework->Initialize(), S_OK);
    EXPECT_EQ(framework->Cleanup(), S_OK);
}

TEST(ZafCoreModule, AfterCleanupClassesAreGoneUntilRegisteredAgainAndIdsStayValid)
{
    COMPtr<IZAFFrameWork> framework = lib().Framework<IZAFFrameWork>();
    COMPtr<IObjectFactory> factory = lib().Framework<IObjectFactory>();
    COMPtr<IDynamicIdFactory> ids = lib().Framework<IDynamicIdFactory>();
    ASSERT_EQ(framework->Initialize(), S_OK);
    // A second Initialize finds its classes registered; the failures are ignored.
    ASSERT_EQ(framework->Initialize(), S_OK);

    // The id given to this GUID is taken before Cleanup and compared afterwards, to show that
    // Cleanup drops the classes but not the dynamic ids.
    constexpr GUID family = MakeGuid("{5E7A1D3C-0001-4000-8000-00000000F00D}");
    WORD category = 0;
    ASSERT_EQ(ids->GetId(&family, &category), S_OK);

    COMPtr<ISettingsRegistrar> created;
    EXPECT_EQ(factory->CreateInstance(nullptr, ZafClass::SettingsRegistrar, ISettingsRegistrar::iid,
                                      created.putVoid()),
              S_OK);
    // Released here so that the pointer is empty when the next CreateInstance, which is expected
    // to fail, writes to it.
    created.reset();

    ASSERT_EQ(framework->Cleanup(), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, ZafClass::SettingsRegistrar, ISettingsRegistrar::iid,
                                      created.putVoid()),
              E_FAIL);
    // The start value 99 shows that the 0 below was written by the call.
    DWORD count = 99;
    EXPECT_EQ(factory->CountClassObjects(nullptr, &count), S_OK);
    EXPECT_EQ(count, 0u);

    const GUID *stored = nullptr;
    ASSERT_EQ(ids->GetGuid(category, &stored), S_OK);
    // GetGuid hands out a pointer to a GUID, so the values are compared and not the addresses.
    EXPECT_EQ(*stored, family);
    WORD again = 0;
    // Asking again for a known GUID returns its existing id instead of a new one, even after
    // Cleanup.
    ids->GetId(&family, &again);
    EXPECT_EQ(again, category);

    // Cleanup is not final: another Initialize registers the classes again, and the same factory
    // pointer can create objects as before.
    ASSERT_EQ(framework->Initialize(), S_OK);
    EXPECT_EQ(factory->CreateInstance(nullptr, ZafClass::SettingsRegistrar, ISettingsRegistrar::iid,
                                      created.putVoid()),
              S_OK);
}

TEST(ZafCoreModule, InitializeRegistersTheSettingsRegistrarFirstInClassIdOrder)
{
    COMPtr<IZAFFrameWork> framework = lib().Framework<IZAFFrameWork>();
    COMPtr<IObjectFactory> factory = lib().Framework<IObjectFactory>();
    // Drops classes that an earlier test may have left in the shared singleton, so that the order
    // seen below comes from this Initialize alone.
    framework->Cleanup();
    ASSERT_EQ(framework->Initialize(), S_OK);
    COMPtr<IEnumClassObjects> all;
    ASSERT_EQ(factory->EnumClassObjects(nullptr, all.put()), S_OK);
    // Next passes a reference into this raw pointer, so it is released by hand, after both the id
    // and the name have been read.
    IZAFClassObject *first = nullptr;
    ASSERT_EQ(all->Next(1, &first, nullptr), S_OK);
    ClassId id = 0;
    first->GetClassId(&id);
    ORX::String name;
    first->GetClassName(&name);
    first->Release();
    EXPECT_EQ(id, ZafClass::SettingsRegistrar);
    EXPECT_EQ(name, "SettingsRegistrar");
}
} // namespace
