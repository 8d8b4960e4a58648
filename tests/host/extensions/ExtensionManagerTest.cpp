/*
 * Drives the extension manager against small shared libraries built for these tests and checks
 * what comes out: the listed entries, the error texts, the boot log lines and the calls made on
 * the object factory. The fakes stand in for the host. The manager reaches FakeApplication, which
 * hands out FakeObjectFactory, which can in turn answer for a FakeListing. The fixture publishes a
 * boot log on a temporary file before it makes the manager, and drops the manager before it
 * revokes the log. A refused library still gives S_OK from the install call, so the tests read the
 * outcome from the entry's flags and text.
 */
#include "host/extensions/ExtensionManager.h"
#include "host/ZAFBootLog.h"
#include "platform/ComRuntime.h"
#include "platform/com/ComEnum.h"
#include "tests/common/FrameworkStubs.h"
#include "tests/common/TestSupport.h"
#include "zaf/interfaces/IZAFApplication.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <map>
#include <sstream>
#include <vector>

namespace {
// Library names are appended directly to this string, so it has to end with a path separator.
const std::string kFixtures = KESTRANE_EXTENSION_FIXTURES;
// Major version in the high word, minor in the low word: 0x00010000 is 1.0 and 0x00010005 below is
// 1.5.
constexpr DWORD kInterface10 = 0x00010000;
constexpr DWORD kInterface15 = 0x00010005;

// Gives a fake working reference counts without tying its lifetime to them. Release never deletes,
// so a fake can be a member or a local variable, and it must outlive the pointers handed out to
// it.
template <class I> class Counted : public I
{
public:
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != I::iid)
            return E_NOINTERFACE;
        *out = static_cast<I *>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++mRefs; }
    ULONG Release() override { return --mRefs; }

private:
    // Starts at one for the owner of the variable, so balanced AddRef and Release calls by the
    // manager never bring it to zero.
    ULONG mRefs = 1;
};

// A class object with a name and an id and nothing else.
class NamedClass final : public ComObject<IZAFClassObject>
{
public:
    NamedClass(ClassId id, const char *name) : mId(id), mName(name) {}
    HRESULT GetClassId(ClassId *id) override
    {
        *id = mId;
        return S_OK;
    }
    HRESULT GetCategory(const GUID **category) override
    {
        *category = nullptr;
        return S_OK;
    }
    HRESULT GetClassName(ORX::String *name) override
    {
        *name = mName;
        return S_OK;
    }

private:
    ClassId mId;
    ORX::String mName;
};

// The registry's list of what each extension brought, by extension name.
class FakeListing final : public Counted<IClassRegistryListing>
{
public:
    // An extension with no entry in the map gives an empty enumerator, not an error.
    HRESULT EnumExtensionClassObjects(const ORX::String &extension, IEnumClassObjects **out) override
    {
        // Filled by copying, so the map keeps its own references and can answer the same question
        // again after the enumerator has taken this vector.
        std::vector<COMPtr<IZAFClassObject>> brought;
        if (auto found = classes.find(extension.narrow()); found != classes.end())
            brought = found->second;
        return ComEnum<IEnumClassObjects, COMPtr<IZAFClassObject>>::Create(std::move(brought), out);
    }

    std::map<std::string, std::vector<COMPtr<IZAFClassObject>>> classes;
};

// Keeps the extension brackets it is asked for; answers the registry's listing when it is given one.
class FakeObjectFactory final : public Counted<IObjectFactory>
{
public:
    // With a listing set, a query for IClassRegistryListing is passed on to that separate object.
    // Without one it fails like an unknown interface, and the configuration page then shows
    // extensions with no class lines beneath them.
    HRESULT QueryInterface(REFIID iid, void **out) override
    {
        if (iid == IClassRegistryListing::iid && listing)
            return listing->QueryInterface(iid, out);
        return Counted<IObjectFactory>::QueryInterface(iid, out);
    }
    HRESULT CreateInstance(IUnknown *, ClassId, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT CreateFromStream(ClassId, IBinInStream *, IPersistObject **) override { return E_NOTIMPL; }
    HRESULT GetClassObject(ClassId, REFIID, void **) override { return E_NOTIMPL; }
    HRESULT RegisterClassObject(IUnknown *) override { return E_NOTIMPL; }
    HRESULT Reserved7() override { return E_NOTIMPL; }
    HRESULT RegisterClassObjects(IEnumClassObjects *) override { return E_NOTIMPL; }
    HRESULT Reserved9() override { return E_NOTIMPL; }
    HRESULT EnumClassObjects(const GUID *, IEnumClassObjects **) override { return E_NOTIMPL; }
    HRESULT RemoveAll() override { return E_NOTIMPL; }
    // Begin and end go into one list in call order, so a test can see both that a bracket was
    // opened under the right name and that it was closed.
    HRESULT BeginExtension(ORX::String name) override
    {
        brackets.push_back("begin " + name.narrow());
        return S_OK;
    }
    HRESULT EndExtension() override
    {
        brackets.push_back("end");
        return S_OK;
    }
    HRESULT GetExtensionOf(ClassId, DWORD *) override { return E_NOTIMPL; }
    HRESULT GetExtensionName(DWORD, ORX::String *) override { return E_NOTIMPL; }
    HRESULT CountClassObjects(const GUID *, DWORD *) override { return E_NOTIMPL; }

    std::vector<std::string> brackets;
    // Not owned. The test that sets it must keep the listing alive and set this back to null
    // before the listing goes away.
    FakeListing *listing = nullptr;
};

// The host application as the manager sees it: names, file version and the object factory.
class FakeApplication final : public Counted<ApplicationStub>
{
public:
    HRESULT GetName(ORX::String *name) override
    {
        *name = "Kestrane";
        return S_OK;
    }
    HRESULT GetFileVersion(DWORD *ms, DWORD *ls) override
    {
        *ms = fileVersionMS;
        *ls = fileVersionLS;
        return S_OK;
    }
    HRESULT GetCompanyName(ORX::String *name) override
    {
        *name = "Texorin Zorbel";
        return S_OK;
    }
    HRESULT GetObjectFactory(IObjectFactory **out) override
    {
        // The caller receives a counted reference, as COM expects of an out pointer, although the
        // factory itself lives and dies with this object.
        factory.AddRef();
        *out = &factory;
        return S_OK;
    }

    // 1.0.2.34
    DWORD fileVersionMS = 0x00010000;
    // The high word 0x0002 is the build, 2, and the low word 0x0022 is the revision, 34.
    DWORD fileVersionLS = 0x00020022;
    FakeObjectFactory factory;
};

// Plain values read from one IExtensionInfo, so the interface can be released before the test
// compares them. Flags of 0 mean the extension was accepted.
struct Listed
{
    std::string title;
    DWORD flags = 0;
    std::string errorText;
};

// A manager over the test libraries' folder, with the host's boot log published on a file.
class ExtensionManagerTest : public testing::Test
{
protected:
    // The log is registered before the manager is made, so it is in place for the first install. A
    // fatal failure in here keeps the test body from running.
    void SetUp() override
    {
        mLogPath = mLogDir.file("BootLog.txt");
        ASSERT_EQ(CoRegisterClassObject(CLSID_ZAFBootLog,
                                        static_cast<IZAFBootLog *>(new ZAFBootLog(mLogPath)),
                                        CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &mLogCookie),
                  S_OK);
        makeManager(kFixtures);
    }
    void TearDown() override
    {
        // The manager goes first, while the log is still registered. The cookie from SetUp then
        // withdraws the log, so the next test can publish its own.
        mManager.reset();
        CoRevokeClassObject(mLogCookie);
    }

    // Replaces the manager by one with an empty list. Tests call it inside their loops so that
    // only() sees just the library of the current case. The boot log is not renewed and goes on
    // growing.
    void makeManager(const std::string &folder)
    {
        // Drops the old manager before the new one is made, which also frees the libraries it
        // held.
        mManager.reset();
        ASSERT_EQ(CreateExtensionManager(&mApplication, mManager.put(), folder), S_OK);
    }

    // The S_OK asserted here holds for refused libraries too, so it says nothing about whether the
    // extension loaded. The name is normally relative to the manager's folder, but a full path
    // works as well.
    void install(const char *name, DWORD required = kInterface10)
    {
        ASSERT_EQ(mManager->InstallExtension(ORX::String(name).wide().c_str(), required, 0), S_OK);
    }

    // Reads the entries in the order the enumerator gives them, which is by title and not by time
    // of installation.
    std::vector<Listed> listed()
    {
        COMPtr<IEnumExtensionInfo> walk;
        EXPECT_EQ(mManager->EnumExtensions(walk.put()), S_OK);
        std::vector<Listed> all;
        IExtensionInfo *info = nullptr;
        // Fetches one entry at a time. Next hands over a reference, which the Release at the end
        // of the loop gives back.
        while (walk->Next(1, &info, nullptr) == S_OK)
        {
            Listed l;
            ORX::String title, error;
            info->GetTitle(&title);
            info->GetErrorText(&error);
            info->GetFlags(&l.flags);
            l.title = title.narrow();
            l.errorText = error.narrow();
            all.push_back(l);
            info->Release();
        }
        return all;
    }

    // For tests that expect exactly one entry. The size check is not fatal, so an empty list
    // yields a blank Listed instead of a read past the end.
    Listed only()
    {
        std::vector<Listed> all = listed();
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? Listed{} : all.front();
    }

    std::vector<std::string> logLines()
    {
        std::vector<std::string> lines;
        std::string text = ReadFile(mLogPath);
        // Each line must end in CR LF, and text after the last pair is dropped. For "a\r\nb\r\n"
        // the ends are found at 1 and 4, the search restarts at 3 and 6, and the result is "a" and
        // "b".
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }

    // The steps a test library saw, asked of the library the manager holds loaded.
    static std::string callsOf(const std::string &library)
    {
        // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking
        // never loads it. A null handle therefore proves that the manager does not hold it.
        void *handle = dlopen((kFixtures + library).c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (!handle)
            return "(not loaded)";
        auto calls = reinterpret_cast<const char *(*)()>(dlsym(handle, "FixtureCalls"));
        // Copied into a string before dlclose, because the characters belong to the library.
        std::string text = calls ? calls() : "(no FixtureCalls)";
        // Even with RTLD_NOLOAD, dlopen adds a reference. Without this call the library would stay
        // in memory after the manager is gone, and the checks for "(not loaded)" would fail.
        dlclose(handle);
        return text;
    }

    FakeApplication mApplication;
    TempDir mLogDir;
    std::string mLogPath;
    DWORD mLogCookie = 0;
    // Declared last, so it is destroyed before the application it was created with.
    COMPtr<IExtensionManager> mManager;
};

TEST_F(ExtensionManagerTest, ALibraryWithItsExportsIsLoadedAttachedInstalledAndRegistered)
{
    install("libAlpha.so");
    Listed alpha = only();
    EXPECT_EQ(alpha.title, "Alpha");
    EXPECT_EQ(alpha.flags, 0u);
    EXPECT_EQ(alpha.errorText, "");
    // The calls are compared as one string, so their order counts too. On success "released" comes
    // after install and before register.
    EXPECT_EQ(callsOf("libAlpha.so"), "class;create;attach;install;released;register;");
    EXPECT_EQ(mApplication.factory.brackets, (std::vector<std::string>{"begin Alpha", "end"}));
    std::string path = kFixtures + "libAlpha.so";
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"Start Install: " + path, "End Install: " + path + " Success"}));

    // The library stays loaded while the manager lives and is freed with it.
    mManager.reset();
    EXPECT_EQ(callsOf("libAlpha.so"), "(not loaded)");
}

TEST_F(ExtensionManagerTest, ADuplicateClassIdDisablesTheSecondNamingTheFirst)
{
    install("libAlpha.so");
    install("libDuplicate.so");
    std::vector<Listed> all = listed();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].title, "Alpha");
    EXPECT_EQ(all[0].flags, 0u);
    EXPECT_EQ(all[1].title, "Duplicate");
    // The first extension keeps its place and only the later one is marked as failed. The text
    // names the first by its title.
    EXPECT_EQ(all[1].flags, IExtensionInfo::FlagFailed);
    EXPECT_EQ(all[1].errorText,
              "The extension Duplicate could not be loaded because  an extension which implements "
              "the same functionality (Alpha) is already installed.");
    ORX::String page;
    ASSERT_EQ(QueryAs<IZAFConfigInfo>(mManager.get())->GetText(&page, 0), S_OK);
    // One line for each extension, with title, version and state parted by tabs. The state stays
    // empty for an accepted one.
    EXPECT_EQ(page.narrow(), "Alpha\tv1.0.3\t\nDuplicate\tv1.0.3\tDisabled\n");
    // A refused library is never loaded.
    EXPECT_EQ(callsOf("libDuplicate.so"), "(not loaded)");
}

TEST_F(ExtensionManagerTest, InternalVersionsMustShareTheMajorAndNotExceedTheHosts)
{
    const std::string newerHost =
        "The extension NewerInterface could not be loaded because  this extension requires a "
        "newer version of Kestrane.\nA newer version of Kestrane is available from "
        "Texorin Zorbel.";
    const std::string newerLibrary =
        "The extension OlderInterface could not be loaded because Kestrane requires a newer "
        "version of OlderInterface.  \nA newer version of OlderInterface is available "
        "from Texorin Zorbel.";
    struct Case
    {
        const char *library;
        DWORD required;
        DWORD flags;
        std::string errorText;
    };
    // libPlain.so passes with 1.0 and with 1.5 required, so a higher minor on the host's side does
    // no harm. libInterface15.so passes here with 1.5, while the page tests below install it with
    // 1.0 and find it disabled.
    const Case cases[] = {
        {"libNewerInterface.so", kInterface10, IExtensionInfo::FlagFailed, newerHost},
        {"libOlderInterface.so", kInterface10, IExtensionInfo::FlagFailed, newerLibrary},
        {"libPlain.so", kInterface10, 0, ""},
        {"libPlain.so", kInterface15, 0, ""},
        {"libInterface15.so", kInterface15, 0, ""},
        {"libInterface16.so", kInterface15, IExtensionInfo::FlagFailed,
         "The extension Interface16 could not be loaded because  this extension requires a newer version of "
         "Kestrane.\nA newer version of Kestrane is available from Texorin Zorbel."},
    };
    for (const Case &c : cases)
    {
        // A new manager for each case, so that libPlain.so can be installed twice without meeting
        // its own earlier entry.
        makeManager(kFixtures);
        install(c.library, c.required);
        Listed entry = only();
        EXPECT_EQ(entry.flags, c.flags) << c.library;
        EXPECT_EQ(entry.errorText, c.errorText) << c.library;
    }
}

TEST_F(ExtensionManagerTest, AProductNewerThanTheHostAsksForALaterHost)
{
    install("libNewerProduct.so");
    // The host reports 1.0, so a need for 1.1 is refused. The message gives the version needed in
    // the form WriteVersion produces.
    EXPECT_EQ(only().errorText,
              "The extension NewerProduct could not be loaded because  this extension requires v1.1 "
              "or later of Kestrane.  \nA newer version of Kestrane is available from Texorin "
              "Zorbel.");
    // Build and revision do not count: 1.0.9.0 fits a 1.0.2.34 host.
    makeManager(kFixtures);
    install("libNewerBuild.so");
    EXPECT_EQ(only().flags, 0u);
}

TEST_F(ExtensionManagerTest, ACorruptLibraryIsDisabledAndTheManagerGoesOn)
{
    TempDir folder;
    WriteFile(folder.file("libCorrupt.so"), "these bytes are not a library");
    // The slash is added because the manager is given its folder with a closing separator, as in
    // kFixtures.
    makeManager(folder.path() + "/");
    // Installs by pattern and returns S_OK although the one matching file is unusable.
    ASSERT_EQ(mManager->InstallExtensions(L"*.so", kInterface10, 0), S_OK);
    // A full path reaches a library outside the manager's folder and shows that the same manager
    // still accepts extensions after the failure.
    install((kFixtures + "libPlain.so").c_str());

    std::vector<Listed> all = listed();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].title, "Corrupt");
    EXPECT_EQ(all[0].flags, IExtensionInfo::FlagFailed);
    EXPECT_EQ(all[0].errorText,
              "The extension Corrupt could not be loaded because Kestrane was unable to read the "
              "contents of the file.   The file may have been corrupted");
    EXPECT_EQ(all[1].title, "Plain");
    EXPECT_EQ(all[1].flags, 0u);

    std::string path = folder.file("libCorrupt.so");
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 4u);
    // Only the first four lines belong to the corrupt file. Those for libPlain.so come after them.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 4),
              (std::vector<std::string>{"Start Install: " + path, "Cannot read version resource for " + path,
                                        "Error loading extension: Error reading extension version resource",
                                        "End Install: " + path + " Failed"}));
}

TEST_F(ExtensionManagerTest, ALibraryTheLoaderRefusesIsDisabledWithTheLoadersText)
{
    install("libUnresolved.so");
    Listed entry = only();
    EXPECT_EQ(entry.flags, IExtensionInfo::FlagFailed);
    // Only the fixed opening and the missing symbol's name are checked, since the rest of the text
    // is the loader's own wording.
    EXPECT_NE(entry.errorText.find("The extension Unresolved could not be loaded because "),
              std::string::npos);
    EXPECT_NE(entry.errorText.find("fixtureFunctionThatNoLibraryDefines"), std::string::npos)
        << entry.errorText;
    // The bracket is closed although the load failed.
    EXPECT_EQ(mApplication.factory.brackets, (std::vector<std::string>{"begin Unresolved", "end"}));
    std::vector<std::string> lines = logLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Error loading extension: Library could not be loaded");
    EXPECT_EQ(lines[2], "End Install: " + kFixtures + "libUnresolved.so Failed");
}

TEST_F(ExtensionManagerTest, AFailingStepOfTheExportsDisablesTheLibrary)
{
    struct Case
    {
        const char *library;
        const char *logTitle;
        const char *calls;
    };
    // Each row's calls stop at the step that fails. "released" is present in all four, right after
    // the last of create, attach and install that ran, so only in the register case does a call
    // follow it.
    const Case cases[] = {
        {"libFailCreate.so", "Create Class Object failed", "class;create;released;"},
        {"libFailAttach.so", "Extension Attach failed", "class;create;attach;released;"},
        {"libFailInstall.so", "Extension Install failed", "class;create;attach;install;released;"},
        {"libFailRegister.so", "Register classes failed", "class;create;attach;install;released;register;"},
    };
    for (const Case &c : cases)
    {
        makeManager(kFixtures);
        install(c.library);
        Listed entry = only();
        EXPECT_EQ(entry.flags, IExtensionInfo::FlagFailed) << c.library;
        EXPECT_EQ(entry.errorText, "The extension " + entry.title +
                                       " could not be loaded because of a fatel error within the extension")
            << c.library;
        // Gets a call list and not "(not loaded)", so a library that failed in one of these steps
        // is still held by the manager.
        EXPECT_EQ(callsOf(c.library), c.calls) << c.library;
        // Counts from the end because the log runs on through all the cases. The last line closes
        // the current install and the one before it gives the reason.
        EXPECT_EQ(logLines().rbegin()[1], std::string("Error loading extension: ") + c.logTitle) << c.library;
    }
}

TEST_F(ExtensionManagerTest, ARecordWithoutClassIdOrWithoutRecordIsAVersionFailure)
{
    install("libNoClassId.so");
    install("libNoRecord.so");
    std::vector<Listed> all = listed();
    ASSERT_EQ(all.size(), 2u);
    for (const Listed &l : all)
    {
        EXPECT_EQ(l.flags, IExtensionInfo::FlagFailed) << l.title;
        EXPECT_NE(l.errorText.find("was unable to read the contents of the file"), std::string::npos)
            << l.title;
    }
    std::vector<std::string> lines = logLines();
    ASSERT_GE(lines.size(), 2u);
    // libNoClassId.so was installed first, so the line after its "Start Install" is the second in
    // the log.
    EXPECT_EQ(lines[1], "Cannot read resource string ExtensionCLSID from " + kFixtures +
                            "libNoClassId.sohas no version resource or is corrupt");
}

TEST_F(ExtensionManagerTest, TheConfigurationPageListsTheExtensionsByTitle)
{
    // Asks the manager again on each call, so the same lambda serves for the empty page and for
    // the full one.
    auto page = [&] {
        ORX::String name, text;
        COMPtr<IZAFConfigInfo> info = QueryAs<IZAFConfigInfo>(mManager.get());
        EXPECT_EQ(info->GetName(&name), S_OK);
        EXPECT_EQ(name.narrow(), "Extensions");
        EXPECT_EQ(info->GetText(&text, 1), S_OK);
        return text.narrow();
    };
    EXPECT_EQ(page(), "No Extensions Installed\n");
    install("libPlain.so");
    install("libAlpha.so");
    install("libNoRecord.so");
    install("libInterface15.so");
    // Installed as Plain, Alpha, NoRecord, Interface15 but shown by title. NoRecord has two tabs
    // in a row because it has no version to show.
    EXPECT_EQ(page(),
              "Alpha\tv1.0.3\t\nInterface15\tv1.0.3\tDisabled\nNoRecord\t\tDisabled\nPlain\tv1.0.3\t\n");
}

TEST_F(ExtensionManagerTest, UnderEachExtensionThePageListsTheClassesItBrought)
{
    FakeListing listing;
    // The key must equal the extension's title, since that is the name the listing is asked for.
    listing.classes["Alpha"] = {COMPtr<IZAFClassObject>(new NamedClass(0x00070016, "class PlotGroup")),
                                COMPtr<IZAFClassObject>(new NamedClass(0x8000001F, "Macro View"))};
    mApplication.factory.listing = &listing;
    install("libPlain.so");
    install("libAlpha.so");
    install("libInterface15.so");
    ORX::String text;
    ASSERT_EQ(QueryAs<IZAFConfigInfo>(mManager.get())->GetText(&text, 0), S_OK);
    // Class lines are indented by a tab, keep the listing's order and give the id as eight
    // hexadecimal digits. Extensions missing from the map get no such lines.
    EXPECT_EQ(text.narrow(), "Alpha\tv1.0.3\t\n"
                             "\tclass PlotGroup (0x00070016)\n"
                             "\tMacro View (0x8000001F)\n"
                             "Interface15\tv1.0.3\tDisabled\n"
                             "Plain\tv1.0.3\t\n");
    // The listing is a local and is destroyed when the body ends, but the factory and the manager
    // live on into TearDown, so the pointer must be cleared here.
    mApplication.factory.listing = nullptr;
}

TEST_F(ExtensionManagerTest, TheShowErrorsFlagIsRecorded)
{
    // The interface is used to set the flag, and the concrete class is needed to read it back.
    // Both -1 and 0 are tried, so the flag can be set and cleared again.
    auto *manager = static_cast<ExtensionManager *>(mManager.get());
    EXPECT_FALSE(manager->ShowErrors());
    EXPECT_EQ(mManager->SetShowErrors(-1), S_OK);
    EXPECT_TRUE(manager->ShowErrors());
    EXPECT_EQ(mManager->SetShowErrors(0), S_OK);
    EXPECT_FALSE(manager->ShowErrors());
}

TEST_F(ExtensionManagerTest, AMissingExtensionsFolderInstallsNothing)
{
    ASSERT_EQ(mManager->InstallExtensions(L"Extensions\\*.so", kInterface10, 0), S_OK);
    // A pattern whose folder is not there counts as success with nothing to do: no entry and not
    // even a "Start Install" line.
    EXPECT_TRUE(listed().empty());
    EXPECT_TRUE(logLines().empty());
}

TEST_F(ExtensionManagerTest, TheEnumeratorWalksCopiesOfTheEntries)
{
    install("libPlain.so");
    install("libAlpha.so");
    COMPtr<IEnumExtensionInfo> walk;
    ASSERT_EQ(mManager->EnumExtensions(walk.put()), S_OK);
    IExtensionInfo *infos[3] = {};
    ULONG fetched = 0;
    // Asking for three when two exist gives S_FALSE, and fetched tells how many slots were filled.
    // The third pointer stays null and must not be released.
    EXPECT_EQ(walk->Next(3, infos, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    ORX::String path;
    infos[1]->GetPath(&path);
    // The second entry is libPlain.so although it was installed first, because the walk follows
    // the titles.
    EXPECT_EQ(path.narrow(), kFixtures + "libPlain.so");
    DWORD ms = 0, ls = 0;
    infos[1]->GetVersion(&ms, &ls);
    EXPECT_EQ(ms, 0x00010000u);
    // The build 3 is in the high word, which together with 1.0 from ms gives the v1.0.3 seen on
    // the configuration page.
    EXPECT_EQ(ls, 0x00030000u);
    const GUID *classId = nullptr;
    infos[1]->GetClassId(&classId);
    EXPECT_EQ(*classId, MakeGuid("{1C4D7E20-5B38-4A96-8F01-3E5A7B9CD0E2}"));
    // Starts as a non-null marker that is never dereferenced, so finding null afterwards proves
    // that the call wrote to it.
    IUnknown *object = reinterpret_cast<IUnknown *>(1);
    infos[0]->GetExtensionObject(&object);
    EXPECT_EQ(object, nullptr);
    for (ULONG i = 0; i < fetched; ++i)
        infos[i]->Release();

    EXPECT_EQ(walk->Reset(), S_OK);
    // Skipping exactly to the end still succeeds. Only the next step, with nothing left to pass
    // over, gives S_FALSE.
    EXPECT_EQ(walk->Skip(2), S_OK);
    EXPECT_EQ(walk->Skip(1), S_FALSE);
    COMPtr<IEnumExtensionInfo> clone;
    EXPECT_EQ(walk->Clone(clone.put()), E_NOTIMPL);
    void *face = nullptr;
    EXPECT_EQ(walk->QueryInterface(IExtensionInfo::iid, &face), E_NOINTERFACE);
}

TEST(WriteVersion, WritesMajorMinorAndTheBuildsLowByte)
{
    struct Case
    {
        DWORD ms, ls;
        const char *expected;
    };
    // In the first row the build word 0x0003 prints as 3 and the revision 4 is left out. In the
    // second the build word is 0x0100, whose low byte is 0, and a zero there drops the third part
    // altogether.
    const Case cases[] = {
        {0x00010002, 0x00030004, "v1.2.3"},
        {0x00010002, 0x01000000, "v1.2"},
        {0x00010001, 0x00000000, "v1.1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WriteVersion({c.ls, c.ms}), c.expected) << c.expected;
}

TEST(ExtensionTitle, IsTheFileNameWithoutFolderPrefixAndExtension)
{
    EXPECT_EQ(ExtensionTitle("/opt/kestrane/libKSCore.so").narrow(), "KSCore");
    EXPECT_EQ(ExtensionTitle("/opt/kestrane/Extensions/libTrovix.so").narrow(), "Trovix");
    // A name without the "lib" prefix loses only its folder and its ending.
    EXPECT_EQ(ExtensionTitle("/x/Plain.so").narrow(), "Plain");
}
} // namespace
