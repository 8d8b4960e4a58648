// Network Setup as the operator meets it, over a show with its command-server record on the loopback
// settings: the box ticked, a port and a name typed, OK. The server then listens where `ss -ltn` sees it, a
// loopback client's lines are run by the show, and the beacon (on a fake socket and clock) announces the
// name to the address the settings name. The cases run in order on one show, each from the state the one
// before left.

#include "kscore/dialogs/NetworkSetupDialog.h"

#include "kscore/devices/BeaconPacket.h"
#include "kscore/devices/NetTellThread.h"
#include "kscore/devices/RemoteServerRecord.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/CueManager.h"
#include "kscore/document/KestraneDocumentIds.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "platform/FakeClock.h"
#include "platform/FakeUdpSocket.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/ShowTestSupport.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace {

// A click on the check box, as the user's.
void ClickBox(TDialog &dialog, int id)
{
    auto *box = qobject_cast<QAbstractButton *>(dialog.GetDlgItemWidget(id));
    ASSERT_NE(box, nullptr) << "box " << id;
    QTest::mouseClick(box, Qt::LeftButton);
}

RemoteSettings LoopbackSettings()
{
    RemoteSettings settings;
    settings.beaconIp = 0x7F000001;
    settings.beaconPort = 8000;
    return settings;
}

// A loopback TCP port nobody listens on now.
std::uint16_t FreePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        address.sin_port = 0;
    ::close(fd);
    return ntohs(address.sin_port);
}

// Whether `ss -ltn` lists a listener on the loopback port.
bool ListedListening(std::uint16_t port)
{
    FILE *pipe = ::popen("ss -ltn", "r");
    if (!pipe)
        return false;
    std::string listing;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        listing += buffer;
    ::pclose(pipe);
    return listing.find("127.0.0.1:" + std::to_string(port) + " ") != std::string::npos;
}

int ConnectTo(std::uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

class NetworkSetupTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        remoteServers = &servers;
        show = NewShow();
        ASSERT_NE(show, nullptr);
        ASSERT_NE(show->RemoteServer(), nullptr);
        InstallShowCommandWindows(showClass->windowOpeners);
        auto owned = std::make_unique<FakeUdpSocket>();
        socket = owned.get();
        beacon = std::make_unique<NetTellThread>(servers, std::move(owned),
                                                 servers.Settings().BeaconAddress(), beaconClock);
        for (LONG n = 0; n < 3; ++n)
        {
            COMPtr<ICue> cue;
            ASSERT_EQ(cueClass->CreateCue(static_cast<IKestraneDocument *>(show), cue.put()), S_OK);
            // Cues that fade by themselves, quickly.
            static_cast<SceneCue *>(cue.get())->SetManualFade(false);
            static_cast<SceneCue *>(cue.get())->SetTimes(100, 100);
            ASSERT_EQ(show->AppendCue(cue.get()), S_OK);
        }
    }
    void TearDown() override
    {
        beacon.reset();
        Shutdown();
    }

    void RunCommand()
    {
        QueryAs<IZAFCommandHandler>(static_cast<IKestraneDocument *>(show))
            ->ExecuteCommand(GetKestraneDocumentCommandId(ShowCommand::Network));
    }
    // The show runs the lines its server was sent until the cue list has gone live on the cue.
    bool GoesLiveOn(LONG cue)
    {
        for (int round = 0; round < 2000; ++round)
        {
            if (show->CueManagerReference().Impl()->GetLiveCueIndex() == cue)
                return true;
            QCoreApplication::sendPostedEvents();
            clock.Advance(10'000);
            show->GetLightingEngine()->Pass().RunPass();
            ::usleep(1000);
        }
        return false;
    }
    // The beacons of the next period, each as its receiver and bytes.
    std::vector<Datagram> NextBeacons()
    {
        beaconClock.Advance(NetTellThread::kPeriodMicros);
        beacon->Poll();
        return socket->TakeSent();
    }

    RemoteServerList servers{LoopbackSettings()};
    FakeClock beaconClock{1'000'000};
    FakeUdpSocket *socket = nullptr;
    std::unique_ptr<NetTellThread> beacon;
    COMPtr<SceneCueClass> cueClass{new SceneCueClass};
    KestraneDocument *show = nullptr;
};

TEST_F(NetworkSetupTest, TheServerRunsWhereTheDialogSaysAndTheBeaconAnnouncesIt)
{
    const std::uint16_t port = FreePort();
    const std::uint16_t otherPort = FreePort();
    ASSERT_NE(port, 0);
    const std::string portText = std::to_string(port);
    const std::string otherText = std::to_string(otherPort);
    struct Case
    {
        const char *name;
        // What is found on opening: the box, the port shown and whether it can be typed.
        bool checkedOnOpening;
        std::string portShown;
        bool portEnabled;
        // What the operator does: the box clicked, the port and the name typed (null: left), then OK or
        // Cancel.
        bool clickBox;
        std::optional<std::string> typedPort;
        const char *typedName;
        int button;
        // What the show's record holds after.
        bool serving;
        std::uint16_t recordPort;
        const char *recordName;
    };
    const Case cases[] = {
        {"a new show is off on 1234", false, "1234", true, true, portText, "Stage", IDCANCEL, false, 1234,
         ""},
        {"ticked with a port and a name", false, "1234", true, true, portText, "Stage", IDOK, true, port,
         "Stage"},
        {"renamed while running", true, portText, false, false, std::nullopt, "Front of House", IDOK, true,
         port, "Front of House"},
        {"unticked", true, portText, false, true, std::nullopt, nullptr, IDOK, false, port, "Front of House"},
        {"ticked on another port", false, portText, true, true, otherText, "Stage", IDOK, true, otherPort,
         "Stage"},
    };
    int client = -1;
    for (const Case &c : cases)
    {
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.name;
            EXPECT_EQ(dialog.IsDlgButtonChecked(NetworkSetupId::Available) == BST_CHECKED, c.checkedOnOpening)
                << c.name;
            EXPECT_EQ(dialog.GetDlgItemText(NetworkSetupId::Port).narrow(), c.portShown) << c.name;
            EXPECT_EQ(dialog.GetDlgItemWidget(NetworkSetupId::Port)->isEnabled(), c.portEnabled) << c.name;
            if (c.clickBox)
                ClickBox(dialog, NetworkSetupId::Available);
            if (c.typedPort)
            {
                ASSERT_TRUE(TypeInto(dialog, NetworkSetupId::Port, c.typedPort->c_str())) << c.name;
            }
            if (c.typedName)
            {
                ASSERT_TRUE(TypeInto(dialog, NetworkSetupId::Name, c.typedName)) << c.name;
            }
            if (c.button == IDOK && c.typedPort)
            {
                EXPECT_TRUE(SavePicture(dialog, "NetworkSetupDialog.png"));
            }
            ClickButton(dialog, c.button);
        });
        RunCommand();
        RemoteServerRecord &record = *show->RemoteServer();
        EXPECT_EQ(record.IsServing(), c.serving) << c.name;
        EXPECT_EQ(record.ConfiguredPort(), c.recordPort) << c.name;
        EXPECT_EQ(record.Name().narrow(), c.recordName) << c.name;
        EXPECT_EQ(ListedListening(c.recordPort), c.serving) << c.name;
        const std::vector<Datagram> beacons = NextBeacons();
        if (c.serving)
        {
            ASSERT_EQ(beacons.size(), 1u) << c.name;
            EXPECT_EQ(beacons[0].peer, (SocketAddress{0x7F000001, 8000})) << c.name;
            const auto bytes = MakeBeacon(c.recordName, c.recordPort);
            EXPECT_EQ(beacons[0].bytes, std::vector<std::uint8_t>(bytes.begin(), bytes.end())) << c.name;
        }
        else
            EXPECT_TRUE(beacons.empty()) << c.name;
        if (c.serving && client < 0)
        {
            client = ConnectTo(c.recordPort);
            ASSERT_GE(client, 0) << c.name;
            const std::string go = "Go\r\n";
            ASSERT_EQ(::send(client, go.data(), go.size(), MSG_NOSIGNAL), static_cast<ssize_t>(go.size()));
            EXPECT_TRUE(GoesLiveOn(0)) << c.name;
        }
        else if (c.serving && std::string(c.name) == "renamed while running")
        {
            // The connection made before the rename is served on.
            const std::string go = "Go\r\n";
            ASSERT_EQ(::send(client, go.data(), go.size(), MSG_NOSIGNAL), static_cast<ssize_t>(go.size()));
            EXPECT_TRUE(GoesLiveOn(1)) << c.name;
        }
    }
    if (client >= 0)
        ::close(client);
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

TEST_F(NetworkSetupTest, APortOutsideOneTo65535KeepsTheDialogOpen)
{
    struct Case
    {
        const char *typed;
        const char *message;
    };
    const Case cases[] = {{"0", "Value not in range 1 to 65535."},
                          {"65536", "Value not in range 1 to 65535."}};
    for (const Case &c : cases)
    {
        script.WorkDialog([&](TDialog &dialog) {
            ASSERT_TRUE(ShowAndActivate(dialog)) << c.typed;
            ClickBox(dialog, NetworkSetupId::Available);
            ASSERT_TRUE(TypeInto(dialog, NetworkSetupId::Port, c.typed)) << c.typed;
            script.AnswerMessageBox(IDOK);
            ClickButton(dialog, IDOK);
            EXPECT_FALSE(dialog.IsModalEnded()) << c.typed << ": still open";
            ClickButton(dialog, IDCANCEL);
        });
        EXPECT_EQ(RunNetworkSetupDialog(&owner, show->RemoteServer()), IDCANCEL) << c.typed;
        ASSERT_FALSE(script.MessageBoxes().empty()) << c.typed;
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message) << c.typed;
        EXPECT_FALSE(show->RemoteServer()->IsServing()) << c.typed;
        EXPECT_EQ(show->RemoteServer()->ConfiguredPort(), RemoteServerRecord::kDefaultPort) << c.typed;
    }
    EXPECT_TRUE(script.Surprises().empty()) << Said(script);
}

} // namespace
