// Choosing one DMX interface through its windows as a user does: the type picked in its list with the
// arrow keys, then the settings the type asks for typed or picked, OK or Cancel clicked; what the record
// holds after, and what the settings dialogs refuse before any value is stored.

#include "kscore/devices/DMXTypes.h"
#include "kscore/dialogs/ChooseCOMPortDlg.h"
#include "kscore/dialogs/ChooseInterfaceDlg.h"
#include "tests/kscore/dialogs/DialogTestSupport.h"
#include "tests/kscore/dialogs/FakeInterfaces.h"
#include "tests/kscore/dialogs/InterfaceScript.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {
using InterfaceChoiceOnScreen = InterfaceScriptTest;

// The steps are called before ChooseInterface: each one only queues work with the script, and the
// queue is played as the modal dialogs open. A type with settings needs two pieces of work, the
// type list first, so a cancel queued after PickType lands in the settings dialog and a cancel
// queued alone lands in the type list.
TEST_F(InterfaceChoiceOnScreen, ATypeAndItsSettingsFillOneRecord)
{
    struct Case
    {
        const char *name;
        // The fixture comes in as a parameter, so the table's lambdas need no capture. The comma
        // in their bodies queues the type before its settings, which is the order the dialogs
        // appear in.
        std::function<void(InterfaceScriptTest &)> steps;
        bool chosen;
        // Null where the choice is cancelled; it is read only when chosen is true.
        const char *spec;
    };
    // Numbers and ports are given as presses below the first entry, so PickNumber(2) ends on 3 and
    // PickPort(3) on COM 4. The rows with 0 show that a zero is stored as a value and not dropped
    // as if nothing had been entered.
    const Case cases[] = {
        {"interface number 3", [](auto &t) { t.PickType(FakeInterfaces::kKestrane), t.PickNumber(2); }, true,
         "KESTRANE, 3"},
        {"WinUSB with the first number",
         [](auto &t) { t.PickType(FakeInterfaces::kWinUSB), t.PickNumber(0); }, true, "KESTRANE-WINUSB, 1"},
        {"Enttec out on COM 4", [](auto &t) { t.PickType(FakeInterfaces::kEnttecOut), t.PickPort(3); }, true,
         "ENTEC-OUT, 4"},
        {"Enttec in on COM 1", [](auto &t) { t.PickType(FakeInterfaces::kEnttecIn), t.PickPort(0); }, true,
         "ENTEC-IN, 1"},
        {"remote node",
         [](auto &t) { t.PickType(FakeInterfaces::kRemote), t.EnterRemote("10.0.0.5", "6000"); }, true,
         "KESTRANE-REMDMX, 10.0.0.5:6000"},
        {"remote node on port 0",
         [](auto &t) { t.PickType(FakeInterfaces::kRemote), t.EnterRemote("192.168.1.20", "0"); }, true,
         "KESTRANE-REMDMX, 192.168.1.20:0"},
        {"Art-Net 127, 15, 15",
         [](auto &t) { t.PickType(FakeInterfaces::kArtNet), t.EnterArtNet("127", "15", "15"); }, true,
         "ART-NET-OUTPUT, 127, 15, 15"},
        {"Art-Net 0, 0, 0",
         [](auto &t) { t.PickType(FakeInterfaces::kArtNet), t.EnterArtNet("0", "0", "0"); }, true,
         "ART-NET-OUTPUT, 0, 0, 0"},
        {"a type without settings", [](auto &t) { t.PickType(FakeInterfaces::kLibUSB); }, true,
         "KSv2-LibUSB"},
        {"cancel in the type list", [](auto &t) { t.CancelNext(); }, false, nullptr},
        {"cancel in the Art-Net settings",
         [](auto &t) { t.PickType(FakeInterfaces::kArtNet), t.CancelNext(); }, false, nullptr},
        {"cancel in the remote settings",
         [](auto &t) { t.PickType(FakeInterfaces::kRemote), t.CancelNext(); }, false, nullptr},
        {"cancel in the number list", [](auto &t) { t.PickType(FakeInterfaces::kKestrane), t.CancelNext(); },
         false, nullptr},
        {"cancel in the COM port list",
         [](auto &t) { t.PickType(FakeInterfaces::kEnttecIn), t.CancelNext(); }, false, nullptr},
    };
    for (const Case &c : cases)
    {
        // The responder has to stand before the dialogs open, since a modal call returns only once
        // something ends its dialog.
        ScopedModalResponder scope(script);
        c.steps(*this);
        // The record starts filled, not blank, so that both outcomes can be told apart from doing
        // nothing: a choice has to replace the type and the "9" and bring the universe index from
        // 4 to 0, while a cancel at either dialog has to leave all of them standing.
        const DMXInterfaceSpec before(kDMXTypeEnttecIn, "9", "", "", 4);
        DMXInterfaceSpec record = before;
        EXPECT_EQ(ChooseInterface(&owner, record, interfaces.registry), c.chosen) << c.name;
        if (c.chosen)
        {
            EXPECT_EQ(record.FormatSpecString(), c.spec) << c.name;
            EXPECT_EQ(record.GetIndex(), 0u) << c.name;
            // The first parameter carries the whole settings text. Even for Art-Net, "127, 15, 15"
            // is in the formatted record while the second and third parameters are empty.
            EXPECT_TRUE(record.Parameter(1).empty() && record.Parameter(2).empty()) << c.name;
        }
        else
        {
            EXPECT_EQ(record.FormatSpecString(), before.FormatSpecString()) << c.name << ": left as it was";
            EXPECT_EQ(record.GetIndex(), 4u) << c.name;
        }
        // Checked inside the loop, so that work left in the queue is reported under the case that
        // queued it.
        EXPECT_TRUE(script.Finished()) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfaceChoiceOnScreen, TheTypeListShowsTheRegisteredTypesInOrderWithTheFirstSelected)
{
    ScopedModalResponder scope(script);
    // This lambda runs inside the ChooseInterface call further down. An ASSERT that fails in it
    // leaves the lambda alone, and the test body still goes on to its own checks.
    script.WorkDialog([this](TDialog &dialog) {
        ASSERT_TRUE(Present(dialog));
        auto *types = qobject_cast<QComboBox *>(dialog.GetDlgItemWidget(InterfaceDialogId::Type));
        ASSERT_NE(types, nullptr);
        const char *expected[] = {"Kestrane Interface",
                                  "Enttec USB interface - Out Node",
                                  "Enttec USB interface - In Node",
                                  "Kestrane Remote Mode",
                                  "Kestrane Interface (WinUSB)",
                                  "Kestrane v2 / RadarAvivez interface (LibUSB)",
                                  "ART-NET Output"};
        // The count is asserted before the loop, which reads seven entries from the list and from
        // the array.
        ASSERT_EQ(types->count(), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(types->itemText(i).toStdString(), expected[i]);
        EXPECT_EQ(types->currentIndex(), 0);
        EXPECT_EQ(dialog.GetResource().caption, std::string("Choose DMX Interface"));
        // Six presses from index 0 reach the seventh entry, "ART-NET Output", so the next dialog
        // is the one that EnterArtNet is queued for.
        PressDown(dialog, InterfaceDialogId::Type, 6);
        EXPECT_TRUE(SavePicture(dialog, "choose-dmx-interface"));
        Click(dialog, IDOK);
    });
    EnterArtNet("0", "1", "15");
    DMXInterfaceSpec record;
    EXPECT_TRUE(ChooseInterface(&owner, record, interfaces.registry));
    EXPECT_EQ(record.FormatSpecString(), "ART-NET-OUTPUT, 0, 1, 15");
}

TEST_F(InterfaceChoiceOnScreen, TheArtNetDialogStoresThePortAddressOfItsThreeNumbers)
{
    // The port address packs its numbers as net * 256 + sub net * 16 + universe. 0x1234 is shown
    // as 18, 3 and 4 because 0x12 is 18; typing 1, 2, 3 stores 256 + 32 + 3 = 0x0123. The largest
    // values, 127, 15 and 15, give 0x7FFF.
    struct Case
    {
        std::uint16_t start;
        const char *shown[3];
        const char *typed[3];
        std::uint16_t stored;
    };
    const Case cases[] = {
        {0, {"0", "0", "0"}, {"127", "15", "15"}, 0x7FFF},
        {0x7FFF, {"127", "15", "15"}, {"0", "0", "0"}, 0},
        {0x1234, {"18", "3", "4"}, {"1", "2", "3"}, 0x0123},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        script.WorkDialog([this, &c](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            const int ids[] = {InterfaceDialogId::Net, InterfaceDialogId::SubNet,
                               InterfaceDialogId::Universe};
            for (int n = 0; n < 3; ++n)
            {
                // The old number is read before it is typed over, so a case checks the unpacking
                // of start as well as the packing of the result.
                EXPECT_EQ(dialog.GetDlgItemText(ids[n]).narrow(), c.shown[n]) << c.stored;
                EXPECT_TRUE(TypeInto(dialog, ids[n], c.typed[n]));
            }
            // Just the first case stores 0x7FFF, so the picture is taken once.
            if (c.stored == 0x7FFF)
            {
                EXPECT_TRUE(SavePicture(dialog, "art-net-output-settings"));
            }
            Click(dialog, IDOK);
        });
        // The dialog writes its result to this variable, which therefore has to outlive it and is
        // compared after Execute has returned.
        std::uint16_t portAddress = c.start;
        SetARTNETOutputSettings dialog(&owner, portAddress);
        EXPECT_EQ(dialog.Execute(), IDOK);
        EXPECT_EQ(portAddress, c.stored);
    }
    EXPECT_TRUE(script.Surprises().empty());
}

// What a settings dialog refuses keeps it open with a message, and nothing is stored until the user
// enters values it takes.
TEST_F(InterfaceChoiceOnScreen, SettingsOutsideTheirRangesAreRefusedInTheDialog)
{
    // The type decides which settings dialog opens, edit names the one field that gets the refused
    // text, and spec is what the record holds once that field has its good text back.
    struct Case
    {
        const char *name;
        int type;
        int edit;
        const char *refused;
        const char *message;
        const char *spec;
    };
    const Case cases[] = {
        {"a net past 127", FakeInterfaces::kArtNet, InterfaceDialogId::Net, "128",
         "Value not in range 0 to 127.", "ART-NET-OUTPUT, 1, 2, 3"},
        {"a sub net past 15", FakeInterfaces::kArtNet, InterfaceDialogId::SubNet, "16",
         "Value not in range 0 to 15.", "ART-NET-OUTPUT, 1, 2, 3"},
        {"an address of three numbers", FakeInterfaces::kRemote, InterfaceDialogId::Address, "10.0.0",
         "Enter an IPv4 address: four numbers from 0 to 255 joined by dots, such as 10.0.0.5.",
         "KESTRANE-REMDMX, 10.0.0.5:6000"},
        {"an empty address", FakeInterfaces::kRemote, InterfaceDialogId::Address, "",
         "Enter an IPv4 address: four numbers from 0 to 255 joined by dots, such as 10.0.0.5.",
         "KESTRANE-REMDMX, 10.0.0.5:6000"},
        {"a port past 65535", FakeInterfaces::kRemote, InterfaceDialogId::Port, "65536",
         "Value not in range 0 to 65535.", "KESTRANE-REMDMX, 10.0.0.5:6000"},
    };
    for (const Case &c : cases)
    {
        ScopedModalResponder scope(script);
        PickType(c.type);
        // All fields get valid values first, so the one overwritten afterwards is the only
        // possible cause of the refusal.
        script.WorkDialog([this, &c](TDialog &dialog) {
            ASSERT_TRUE(Present(dialog));
            if (c.type == FakeInterfaces::kArtNet)
            {
                TypeInto(dialog, InterfaceDialogId::Net, "1");
                TypeInto(dialog, InterfaceDialogId::SubNet, "2");
                TypeInto(dialog, InterfaceDialogId::Universe, "3");
            }
            else
            {
                TypeInto(dialog, InterfaceDialogId::Address, "10.0.0.5");
                TypeInto(dialog, InterfaceDialogId::Port, "6000");
            }
            // The good text is taken from the field itself, so the same lines can mend whichever
            // field the case names.
            const ORX::String good = dialog.GetDlgItemText(c.edit);
            TypeInto(dialog, c.edit, c.refused);
            Click(dialog, IDOK);
            EXPECT_FALSE(dialog.IsModalEnded()) << c.name << ": the dialog stays open";
            TypeInto(dialog, c.edit, good.narrow().c_str());
            Click(dialog, IDOK);
            EXPECT_TRUE(dialog.IsModalEnded()) << c.name;
        });
        // The box opens while the settings dialog is still being worked, during the first click on
        // OK. Its answer is therefore third in the queue, after the type list and the settings.
        script.AnswerMessageBox(IDOK);
        DMXInterfaceSpec record;
        EXPECT_TRUE(ChooseInterface(&owner, record, interfaces.registry)) << c.name;
        EXPECT_EQ(record.FormatSpecString(), c.spec) << c.name;
        // Asserted because back() on an empty list is undefined.
        ASSERT_FALSE(script.MessageBoxes().empty()) << c.name;
        EXPECT_EQ(script.MessageBoxes().back().text.narrow(), c.message) << c.name;
    }
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(InterfaceChoiceOnScreen, TypingThatCannotMakeAnAddressNeverReachesTheField)
{
    ScopedModalResponder scope(script);
    PickType(FakeInterfaces::kRemote);
    script.WorkDialog([this](TDialog &dialog) {
        ASSERT_TRUE(Present(dialog));
        struct Case
        {
            const char *typed;
            const char *shown;
        };
        const Case cases[] = {
            {"10.0.0.5", "10.0.0.5"},  {"host.example", "."}, {"10.0.0.256", "10.0.0.25"},
            {"1.2.3.4.5", "1.2.3.45"}, {"1000", "100"},       {"10..1", "10..1"},
        };
        for (const Case &c : cases)
        {
            TypeInto(dialog, InterfaceDialogId::Address, c.typed);
            EXPECT_EQ(dialog.GetDlgItemText(InterfaceDialogId::Address).narrow(), c.shown) << c.typed;
        }
        // The last case leaves "10..1" in the field, so a whole address has to replace it before
        // OK can close the dialog.
        TypeInto(dialog, InterfaceDialogId::Address, "10.0.0.5");
        TypeInto(dialog, InterfaceDialogId::Port, "6000");
        EXPECT_TRUE(SavePicture(dialog, "remote-dmx-node-settings"));
        Click(dialog, IDOK);
    });
    DMXInterfaceSpec record;
    EXPECT_TRUE(ChooseInterface(&owner, record, interfaces.registry));
    EXPECT_EQ(record.FormatSpecString(), "KESTRANE-REMDMX, 10.0.0.5:6000");
    EXPECT_TRUE(script.Surprises().empty());
}
} // namespace
