// What a show hands its devices and windows, and nothing process-wide in between: the serial wing of the
// class's reader joins the show's devices and plays the live show's cue list; the show's command server
// entry joins the class's list, off until enabled; the show's objects open their windows through the
// openers of the show's class; the show's settings fall back to its class's.

#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/engine/Sequence.h"
#include "kscore/lib/keys/SettingsKey.h"
#include "kscore/lib/util/FakeSerialPort.h"
#include "tests/common/TestSupport.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "zaf/interfaces/INameableObject.h"
#include "zaf/interfaces/ISettingsRegistrar.h"

#include <QCoreApplication>

namespace {

class ShowDevicesTest : public ShowTest
{
protected:
    ShowDevicesTest()
    {
        wingReader = &reader;
        remoteServers = &servers;
    }
    // The wing's port hands over the byte; the GUI thread then runs what was posted to it, and the open
    // shows' engines run a few passes.
    void Press(std::uint8_t byte)
    {
        ASSERT_NE(port, nullptr);
        port->Feed({byte});
        reader.ReadOnce();
        for (int pass = 0; pass < 5; ++pass)
        {
            QCoreApplication::sendPostedEvents();
            clock.Advance(10'000);
            for (KestraneDocument *show : open)
                show->GetLightingEngine()->Pass().RunPass();
        }
    }
    static LONG Live(KestraneDocument *show) { return show->GetCueManager()->GetLiveCueIndex(); }

    // The shows whose engines Press runs.
    std::vector<KestraneDocument *> open;
    FakeSerialPort *port = nullptr;
    SerialButtonDriver reader{4, [this](int) {
                                  auto owned = std::make_unique<FakeSerialPort>();
                                  port = owned.get();
                                  return owned;
                              }};
    RemoteServerList servers{RemoteSettings{}, [](const std::string &) {}};
};

TEST_F(ShowDevicesTest, TheSerialWingIsADeviceOfEachShowAndPlaysTheLiveShowsCueList)
{
    KestraneDocument *first = NewShow();
    ASSERT_TRUE(first);
    KestraneDocument *second = NewShow();
    ASSERT_TRUE(second);
    for (KestraneDocument *show : {first, second})
    {
        IContainer *devices = show->GetDevices();
        ASSERT_TRUE(devices);
        DWORD count = 0;
        devices->GetCount(&count);
        ASSERT_EQ(count, 1u);
        COMPtr<IKestraneDevice> wing;
        ASSERT_EQ(devices->GetItemAs(0, IKestraneDevice::iid, wing.putVoid()), S_OK);
        COMPtr<INameableObject> named = QueryAs<INameableObject>(wing.get());
        ASSERT_TRUE(named);
        EXPECT_EQ(ORX::String(*named->GetName()), ORX::String("Serial Buttons"));
    }
    ASSERT_TRUE(AddRecordedCues(*first, 3));
    ASSERT_TRUE(AddRecordedCues(*second, 3));
    open = {first, second};

    // The first show is the live one: the wing's Go, and Go again, play its cue list, not the second's.
    ASSERT_TRUE(reader.ReadOnce());
    Press(0x02);
    EXPECT_EQ(Live(first), 0);
    Press(0x02);
    EXPECT_EQ(Live(first), 1);
    EXPECT_EQ(Live(second), -1);

    // Made live, the second show's wing is the attached one.
    second->MakeLive();
    Press(0x02);
    EXPECT_EQ(Live(second), 0);
    EXPECT_EQ(Live(first), 1);

    // A closed show's wing is gone from the reader: its presses reach no show.
    first->MakeLive();
    open = {second};
    CloseShow(first);
    Press(0x02);
    EXPECT_EQ(Live(second), 0);
}

TEST_F(ShowDevicesTest, EachShowHasACommandServerEntryThatStaysOffUntilEnabledAndLeavesAtClose)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    ASSERT_TRUE(show->RemoteServer());
    EXPECT_EQ(servers.RecordCount(), 1u);
    EXPECT_FALSE(show->RemoteServer()->IsServing()) << "no server until the settings enable it";
    EXPECT_EQ(show->RemoteServer()->ConfiguredPort(), 1234);
    EXPECT_TRUE(servers.Announcements().empty());

    ASSERT_TRUE(show->RemoteServer()->Configure(true, 0, ORX::String("Stage")));
    ASSERT_EQ(servers.Announcements().size(), 1u);
    EXPECT_EQ(servers.Announcements()[0].name, "Stage");

    CloseShow(show);
    EXPECT_EQ(servers.RecordCount(), 0u) << "a closed show's server is offered no more";
    EXPECT_TRUE(servers.Announcements().empty());
}

TEST_F(ShowDevicesTest, AShowsObjectsOpenTheirWindowsThroughTheOpenersOfTheShowsClass)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    std::vector<IUnknown *> asked;
    showClass->windowOpeners.sequenceProperties = [&](HWND, IUnknown *owner, IUnknown *) {
        asked.push_back(owner);
        return S_OK;
    };
    COMPtr<Sequence> sequence(new Sequence(nullptr, ORX::String("Chase")));
    IUnknown *site = static_cast<IKestraneDocument *>(show);
    EXPECT_EQ(sequence->ShowView(nullptr, site), S_OK);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], site);

    COMPtr<IKestraneDocument> held(show);
    CloseShow(show);
    EXPECT_EQ(sequence->ShowView(nullptr, held.get()), E_NOTIMPL) << "a closed show opens no windows";
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(ShowDevicesTest, AShowsSettingsFallBackToItsClasss)
{
    KestraneDocument *show = NewShow();
    ASSERT_TRUE(show);
    const SettingsKey upTime(0x800F0000, 0, nullptr);
    ASSERT_TRUE(upTime);
    ISettingsRegistrar *classSettings = showClass->GetSettingsRegistrar();
    ASSERT_TRUE(classSettings);
    ASSERT_EQ(classSettings->SetInt32(upTime.Get(), 5000), S_OK);
    COMPtr<ISettingsRegistrar> own = QueryAs<ISettingsRegistrar>(static_cast<IKestraneDocument *>(show));
    ASSERT_TRUE(own);
    ASSERT_NE(own.get(), classSettings);
    LONG value = 0;
    EXPECT_EQ(own->GetInt32(upTime.Get(), &value), S_OK);
    EXPECT_EQ(value, 5000);
}

} // namespace

namespace {

// The driver entry of the show's default interface, borrowed.
void *DefaultEntry(KestraneDocument *show)
{
    void *entry = nullptr;
    show->GetLightingEngine()->Pass().ReadDrivers([&](const DriverList &drivers) {
        if (!drivers.empty())
            entry = drivers.front().get();
    });
    return entry;
}

TEST_F(ShowTest, OnlyTheLiveShowDrivesTheDefaultInterfaceItSharesWithTheOthers)
{
    KestraneDocument *first = NewShow();
    ASSERT_TRUE(first);
    ASSERT_NE(DefaultEntry(first), nullptr);
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(first)) << "the first show is live";

    KestraneDocument *second = NewShow();
    ASSERT_TRUE(second);
    ASSERT_NE(DefaultEntry(second), nullptr);
    EXPECT_FALSE(second->IsLive());
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(first)) << "a second show opened does not take the output";

    second->MakeLive();
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(second));
    first->MakeLive();
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(first));
}

TEST_F(ShowTest, AShowReadFromAFileDrivesTheInterfacesItReadOnlyWhenLive)
{
    // The classes a show file's objects are read by.
    RegisterSceneCueClass();
    TempDir folder{"showdevices"};
    const std::string path = folder.file("show.ksshow");
    KestraneDocument *first = NewShow();
    ASSERT_TRUE(first);
    ASSERT_EQ(first->SaveAs(ORX::String(path.c_str()), KestraneDocument::kShowFileType, 0, 0), S_OK);
    ASSERT_EQ(driver.OwnerEntry(), DefaultEntry(first));

    KestraneDocument *second = OpenShow(path);
    ASSERT_TRUE(second);
    ASSERT_NE(DefaultEntry(second), nullptr) << "the file names the interface";
    EXPECT_FALSE(second->IsLive());
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(first))
        << "a show opened beside the live one takes no output";
    second->MakeLive();
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(second));

    // The only show, read from its file, is the live one and drives what it read.
    CloseShow(first);
    CloseShow(second);
    KestraneDocument *alone = OpenShow(path);
    ASSERT_TRUE(alone);
    EXPECT_TRUE(alone->IsLive());
    ASSERT_NE(DefaultEntry(alone), nullptr);
    EXPECT_EQ(driver.OwnerEntry(), DefaultEntry(alone));
}

} // namespace
