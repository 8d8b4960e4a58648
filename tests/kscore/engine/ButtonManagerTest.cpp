// The engine's button pages as the button commands and the show reach them: a button found by page name
// and 0-based number goes down, up or is pressed; the button part of the show written and read back.

#include "kscore/engine/ButtonManager.h"
#include "kscore/engine/LightingEngine.h"
#include "tests/kscore/engine/EngineShows.h"
#include "tests/kscore/model/ModelReaderExercise.h"
#include "tests/zafcore/messages/MessageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace buttonmanagertest {

// Runs the engine's button manager on a show with two pages, Main at index 0 and Effects at index
// 1, which SetUp adds through actions. The tests send commands by page name and button number,
// then look at the result through the page container and FindButton. The second test writes the
// manager's state, changes the pages, reads the bytes back and feeds in records that must be
// refused. The order in which SetUp adds the pages matters, because the tests compare whole name
// lists and a page index.
class ButtonManagerTest : public PageShowTest
{
protected:
    void SetUp() override
    {
        PageShowTest::SetUp();
        RegisterModelTestClasses();
        for (const char *name : {"Main", "Effects"})
        {
            // The call gives an action, and the page is in the show once Do has run it.
            COMPtr<IAction> add = engine.Pages().CreateButtonPageAction(ORX::String(name));
            ASSERT_TRUE(add) << name;
            ASSERT_EQ(Do(add.get()), S_OK) << name;
        }
    }
    ButtonManager &Buttons() { return engine.Pages().Buttons(); }
    // Names come in container order. An entry that doesn't answer IButtonPage gives an empty name
    // instead of being skipped, so the list keeps the container's length and the comparison shows
    // the bad entry.
    std::vector<std::string> PageNames()
    {
        std::vector<std::string> names;
        DWORD count = 0;
        Buttons().Pages()->GetCount(&count);
        for (DWORD i = 0; i < count; ++i)
        {
            COMPtr<IButtonPage> page;
            Buttons().Pages()->GetItemAs(i, IButtonPage::iid, page.putVoid());
            ORX::String name;
            if (page)
                page->GetName(&name);
            names.push_back(name.narrow());
        }
        return names;
    }
    // A button that isn't found gives "none", so a failed lookup shows as a wrong label and not as
    // a null pointer used.
    std::string LabelAt(const char *page, DWORD number)
    {
        IKSButton *button = Buttons().FindButton(ORX::String(page), number);
        ORX::String label;
        if (!button)
            return "none";
        button->GetLabel(&label);
        return label.narrow();
    }
};

TEST_F(ButtonManagerTest, CommandsFindTheButtonByPageNameAndNumber)
{
    using Command = bool (ButtonManager::*)(const ORX::String &, DWORD);
    struct Case
    {
        const char *name;
        Command command;
        const char *page;
        DWORD number;
        bool found;
        bool downAfter; // of the page's button at the number, when found
    };
    // The rows share one show and run in order. Main 0 goes down in the first row and is let go by
    // "up"; Main 31 goes down in the second and must still be down for "press leaves it down". A
    // page has 32 buttons, so 31 is the last number and 32 the first one refused.
    const Case cases[] = {
        {"down, first", &ButtonManager::ButtonDown, "Main", 0, true, true},
        {"down, last", &ButtonManager::ButtonDown, "Main", 31, true, true},
        {"down, the count", &ButtonManager::ButtonDown, "Main", 32, false, false},
        {"down, far out", &ButtonManager::ButtonDown, "Main", 0xFFFFFFFF, false, false},
        {"down, no such page", &ButtonManager::ButtonDown, "Nowhere", 0, false, false},
        {"down, a name's case", &ButtonManager::ButtonDown, "main", 0, false, false},
        {"up", &ButtonManager::ButtonUp, "Main", 0, true, false},
        {"up, no such page", &ButtonManager::ButtonUp, "", 0, false, false},
        {"press leaves it up", &ButtonManager::PressButton, "Effects", 5, true, false},
        {"press leaves it down", &ButtonManager::PressButton, "Main", 31, true, true},
        {"press, the count", &ButtonManager::PressButton, "Effects", 32, false, false},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ((Buttons().*c.command)(ORX::String(c.page), c.number), c.found) << c.name;
        // A refused row has no button to ask, so its state is checked just when one was found.
        if (c.found)
        {
            EXPECT_EQ(Buttons().FindButton(ORX::String(c.page), c.number)->IsDown(), c.downAfter) << c.name;
        }
    }
    // Only the buttons named moved: the same number on the other page stayed up.
    EXPECT_FALSE(Buttons().FindButton(ORX::String("Effects"), 31)->IsDown());
}

TEST_F(ButtonManagerTest, TheButtonPartOfTheShowReadsBackItsPagesAndRefusesANewerVersion)
{
    Buttons().FindButton(ORX::String("Effects"), 3)->SetLabel(ORX::String("Smoke"));
    Buttons().ButtonDown(ORX::String("Main"), 7);
    const Bytes part = WrittenCompleteStream([&](IBinOutStream *out) { Buttons().Write(out); });
    // The stream's 16 header bytes and the four 4-byte numbers checked next make 32. More than
    // that must be there before the slice is taken.
    ASSERT_GT(part.size(), 32u);
    // After the stream's header: the part's version, then the container's version, count and its negation.
    const Bytes head = U32(1) + U32(1) + U32(2) + U32(0u - 2);
    EXPECT_BYTES(Bytes(part.begin() + 16, part.begin() + 16 + static_cast<std::ptrdiff_t>(head.size())),
                 head);

    // Pages changed after the save are replaced by the saved ones.
    COMPtr<IAction> later = engine.Pages().CreateButtonPageAction(ORX::String("Later"));
    ASSERT_EQ(Do(later.get()), S_OK);
    // Gives the read a label to undo: "Haze" must turn back into the saved "Smoke".
    Buttons().FindButton(ORX::String("Effects"), 3)->SetLabel(ORX::String("Haze"));
    ASSERT_EQ(PageNames(), (std::vector<std::string>{"Main", "Effects", "Later"}));

    MappedInput input(part, 0x7101, nullptr);
    ASSERT_TRUE(input.opened);
    ASSERT_EQ(Buttons().Read(input.reader.Stream()), S_OK);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"Main", "Effects"}));
    EXPECT_EQ(LabelAt("Effects", 3), "Smoke");
    // This button was never labelled, so it shows its default, which counts from 1: number 31 is
    // "Button 32".
    EXPECT_EQ(LabelAt("Main", 31), "Button 32");
    EXPECT_TRUE(Buttons().FindButton(ORX::String("Main"), 7)->IsDown());
    EXPECT_TRUE(engine.Face().LoadButtonPage(ORX::String("Effects"))) << "the chooser offers the pages read";
    EXPECT_EQ(engine.Face().GetCurrentButtonPage(), 1u);

    struct Case
    {
        const char *name;
        Bytes data;
        bool throws;
    };
    // Each row breaks one thing. The version 2 row has a matching count and check, both 0, so the
    // version alone can refuse it. The second row ends before the check of its count 3. In the
    // last, a count of 1 would need the check 0xFFFFFFFF.
    const Case refused[] = {
        {"version 2", U32(2) + U32(1) + U32(0) + U32(0), true},
        {"cut short", U32(1) + U32(1) + U32(3), false},
        {"count and check disagree", U32(1) + U32(1) + U32(1) + U32(1), false},
    };
    for (const Case &c : refused)
    {
        const Bytes stream = StreamOf(c.data);
        COMPtr<IBinInStream> in = InputStream(stream);
        ASSERT_TRUE(in) << c.name;
        if (c.throws)
        {
            EXPECT_THROW(Buttons().Read(in.get()), NeedAppUpdate) << c.name;
        }
        else
        {
            EXPECT_TRUE(FAILED(Buttons().Read(in.get()))) << c.name;
        }
        // The rows run on the same manager, so the pages from the good read must outlast every
        // refusal.
        EXPECT_EQ(PageNames(), (std::vector<std::string>{"Main", "Effects"})) << c.name << ": pages kept";
    }
}

} // namespace buttonmanagertest
