// The serial wing's port chosen as its user chooses it: "Properties" on the show's "Serial Buttons" device
// in the explorer opens the program's "Choose COM port" dialog at the wing's port; a key through the X server
// moves to the next port and a click on OK through the X server closes the old port, stores the choice and
// opens the new one. Two pseudo-terminal pairs stand in for the ports: a Go byte on the new one plays the
// show's first cue, the old one is free again. Cancel changes nothing. The dialog's picture is left in
// build/artifacts/wing-port.png.

#include "kscore/devices/SerialButtonDriver.h"
#include "kscore/dialogs/ChooseCOMPortDlg.h"
#include "kscore/dialogs/ShowCommandWindows.h"
#include "kscore/document/cues/SceneCue.h"
#include "kscore/document/cues/SceneCueClass.h"
#include "kscore/explorer/ShowNodeClasses.h"
#include "platform/Comm.h"
#include "tests/kscore/dialogs/DialogDriving.h"
#include "tests/kscore/document/LargeShow.h"
#include "tests/kscore/document/ShowTestSupport.h"
#include "tests/platform/SocatPair.h"
#include "zaf/client/FrameworkServices.h"
#include "zaf/interfaces/IExplorerNode.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr int kOldPort = 11;
constexpr int kNewPort = 12;

// Whether the port of the number opens for this process alone: it does not while the reader holds it.
bool PortIsFree(int port)
{
    HANDLE handle = CreateFileA(("COM" + std::to_string(port)).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(handle);
    return true;
}

class WingPortTest : public DialogTest, public ShowWorld
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        ASSERT_TRUE(oldPair.ready()) << oldPair.log();
        ASSERT_TRUE(newPair.ready()) << newPair.log();
        ASSERT_TRUE(SetSerialDevicePath(kOldPort, oldPair.a()));
        ASSERT_TRUE(SetSerialDevicePath(kNewPort, newPair.a()));
        ASSERT_TRUE(SerialButtonDriver::StorePort(kOldPort));
        reader.Start();
        wingReader = &reader;
        show = NewShow();
        ASSERT_TRUE(show);
        // The wing plays the live show's cues: a show left open by an earlier test of the process may be
        // the live one.
        show->MakeLive();
        InstallShowCommandWindows(showClass->windowOpeners);
        // Cues 1 and 2, each an empty scene that fades by itself at once.
        ASSERT_TRUE(AddRecordedCues(*show, 2));
        ASSERT_TRUE(RunUntil([&] { return reader.IsPortOpen(); }, 10000));
        ASSERT_EQ(
            GetZAFClassObject(ExplorerClass::UniversalNodeClass, IUniversalNodeClass::iid, nodes.putVoid()),
            S_OK);
    }
    void TearDown() override
    {
        reader.Shutdown();
        Shutdown();
        SerialButtonDriver::StorePort(0);
        SetSerialDevicePath(kOldPort, "");
        SetSerialDevicePath(kNewPort, "");
    }

    LONG Live() { return show->GetCueManager()->GetLiveCueIndex(); }
    // Until the live cue is the one wanted: what the wing posted runs on this thread, the engine passes.
    bool LiveBecomes(LONG wanted)
    {
        return RunUntil(
            [&] {
                QCoreApplication::sendPostedEvents();
                clock.Advance(10'000);
                show->GetLightingEngine()->Pass().RunPass();
                return Live() == wanted;
            },
            10000);
    }

    // The show's "Serial Buttons" node: the first child of its Devices folder.
    COMPtr<IExplorerNode> DeviceNode()
    {
        const NodeKey key{ShowNode::Document, show->GetUniqueId()};
        COMPtr<IExplorerNode> document, devices, device;
        nodes->GetDocumentsNode()->FindChild(&key, document.put());
        const DWORD count = document ? document->GetChildCount() : 0;
        for (DWORD i = 0; i < count && !devices; ++i)
        {
            COMPtr<IExplorerNode> child;
            document->GetChild(i, child.put());
            ORX::String text;
            if (child && SUCCEEDED(child->GetDisplayInfo(&text, nullptr, nullptr)) &&
                text.narrow() == "Devices")
                devices = child;
        }
        if (devices)
            devices->GetChild(0, device.put());
        return device;
    }
    // Runs the node's menu entry of that text; false when its menu has none.
    bool Choose(IExplorerNode *node, const std::string &text)
    {
        std::vector<ContextMenuEntry> menu;
        nodes->BuildContextMenu(node, &menu);
        for (const ContextMenuEntry &entry : menu)
            if (entry.text.narrow() == text)
                return SUCCEEDED(nodes->InvokeContextMenuItem(owner.GetHandle(), node, entry.commandId));
        return false;
    }

    SocatPair oldPair;
    SocatPair newPair;
    SerialButtonDriver reader{kOldPort};
    KestraneDocument *show = nullptr;
    COMPtr<IUniversalNodeClass> nodes;
};

TEST_F(WingPortTest, PropertiesOfTheSerialButtonsChoosesThePortAndTheNewPortsGoPlaysTheCue)
{
    COMPtr<IExplorerNode> device = DeviceNode();
    ASSERT_TRUE(device);
    ORX::String text;
    device->GetDisplayInfo(&text, nullptr, nullptr);
    EXPECT_EQ(text.narrow(), "Serial Buttons");
    EXPECT_FALSE(PortIsFree(kOldPort)) << "the reader holds its port";

    // Cancel after moving to another port: the wing keeps its port.
    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        ASSERT_TRUE(FocusItem(dialog, ComPortDialogId::Port));
        ASSERT_TRUE(KeyOnScreen("Down"));
        ASSERT_TRUE(ClickOnScreen(dialog.GetDlgItemWidget(IDCANCEL)));
        EXPECT_TRUE(RunUntil([&] { return !dialog.GetWidget()->isVisible(); }));
    });
    ASSERT_TRUE(Choose(device.get(), "Properties"));
    EXPECT_EQ(reader.Port(), kOldPort);
    EXPECT_EQ(SerialButtonDriver::StoredPort(), kOldPort);

    script.WorkDialog([](TDialog &dialog) {
        ASSERT_TRUE(ShowAndActivate(dialog));
        EXPECT_EQ(std::string(dialog.GetResource().caption), "Choose COM port");
        auto *ports = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(ComPortDialogId::Port));
        ASSERT_NE(ports, nullptr);
        ASSERT_EQ(ports->count(), 32);
        EXPECT_EQ(ports->itemText(0).toStdString(), "Com 1");
        EXPECT_EQ(ports->itemText(31).toStdString(), "Com 32");
        EXPECT_EQ(ports->currentIndex(), kOldPort - 1) << "the wing's port chosen";
        ASSERT_TRUE(FocusItem(dialog, ComPortDialogId::Port));
        ASSERT_TRUE(KeyOnScreen("Down"));
        ASSERT_TRUE(RunUntil([&] { return ports->currentIndex() == kNewPort - 1; }));
        EXPECT_TRUE(SavePicture(dialog, "wing-port.png"));
        ASSERT_TRUE(ClickOnScreen(dialog.GetDlgItemWidget(IDOK)));
        EXPECT_TRUE(RunUntil([&] { return !dialog.GetWidget()->isVisible(); }));
    });
    ASSERT_TRUE(Choose(device.get(), "Properties"));
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty());
    EXPECT_EQ(script.Dialogs(),
              (std::vector<ORX::String>{ORX::String("Choose COM port"), ORX::String("Choose COM port")}));
    EXPECT_EQ(reader.Port(), kNewPort);
    EXPECT_EQ(SerialButtonDriver::StoredPort(), kNewPort);
    ASSERT_TRUE(RunUntil([&] { return reader.IsPortOpen(); }, 10000));
    EXPECT_TRUE(PortIsFree(kOldPort)) << "the old port was closed";

    // Go on the new port plays the first cue, and again the second.
    ASSERT_EQ(Live(), -1);
    PtyEnd far(newPair.b());
    ASSERT_TRUE(far.ok());
    ASSERT_TRUE(far.write("\x02"));
    EXPECT_TRUE(LiveBecomes(0));
    ASSERT_TRUE(far.write("\x02"));
    EXPECT_TRUE(LiveBecomes(1));
}

} // namespace
