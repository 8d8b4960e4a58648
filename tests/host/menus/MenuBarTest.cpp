// Menu trees as the menu bar shows them: titles, entries with their window command ids and key texts,
// popup ids, separators and hidden entries.

#include "host/menus/OwlMenu.h"
#include "tests/host/menus/MenuTestSupport.h"

using namespace menutest;

namespace {
// Each test builds a menu tree and checks the bar made from it through BarOutline. That writes
// popups as "@id", commands as "#id" and the key text in brackets, which stay empty for a command
// without keys.
class MenuBarTest : public ::testing::Test
{
protected:
    // The tree of the skeleton and the rows, as the bar's menu.
    void Render(const std::vector<CommandRow> &rows, bool skeleton = true)
    {
        // A new tree replaces the old one on each call. The skeleton has to go in before the rows,
        // because its place-holders decide where the rows land.
        menu = NewMenu();
        if (skeleton)
            AddPaths(menu.get(), SkeletonPaths());
        AddRows(menu.get(), rows);
        bar = MenuBarFromTree(*menu.get());
    }

    COMPtr<ZAFMenu> menu;
    TMenu bar;
};

// A bar separates the levels of a path, and "^" introduces the group of the level it follows. The
// group only decides the position and does not appear in the text.
const std::vector<CommandRow> kCommands = {
    {u"File|Exit^EXIT", 1010},
    {u"File^FILE|Open...^CREATE", 1001, Accelerator(kCtrl, 'O')},
    {u"Edit|&Copy^DATA", 1020, Accelerator(kCtrl, 'C')},
    {u"Tools^WINDOW|Macros^MACRO|Start Recording", 1040},
    {u"Setup^CONTAINER|Patch...", 1050},
    {u"Help|About...^ABOUT", 1060},
};
} // namespace

TEST_F(MenuBarTest, SkeletonAloneShowsFourMenusOfSeparatorsOnly)
{
    Render({});
    std::vector<std::string> titles;
    for (const TMenu::Item &item : bar.GetItems())
        titles.push_back(item.text.narrow());
    EXPECT_EQ(titles, (std::vector<std::string>{"File", "Edit", "Window", "Help"}));
    // Popup ids count up from 16384 in the order the menus are made. The skeleton's place-holders
    // leave no trace in the bar, but its separators do, even with nothing between them.
    EXPECT_EQ(BarOutline(bar), "File @16384\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "Edit @16385\n"
                               "  ---\n"
                               "  ---\n"
                               "Window @16386\n"
                               "  ---\n"
                               "  ---\n"
                               "Help @16387\n");
}

TEST_F(MenuBarTest, CommandsRenderWithWindowIdsKeyTextsAndPopupIds)
{
    Render(kCommands);
    // A window command id is four times the command's id: 1001 becomes 4004 and 1060 becomes 4240.
    // Macros has 16388 and Tools 16389 because a popup is numbered after the popups inside it.
    EXPECT_EQ(BarOutline(bar), "File @16384\n"
                               "  Open... [Ctrl+O] #4004\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "  ---\n"
                               "  Exit [] #4040\n"
                               "Edit @16385\n"
                               "  ---\n"
                               "  &Copy [Ctrl+C] #4080\n"
                               "  ---\n"
                               "Setup @16386\n"
                               "  Patch... [] #4200\n"
                               "Window @16387\n"
                               "  ---\n"
                               "  ---\n"
                               "Tools @16389\n"
                               "  Macros @16388\n"
                               "    Start Recording [] #4160\n"
                               "Help @16390\n"
                               "  About... [] #4240\n");
}

TEST_F(MenuBarTest, ANestedSubmenuTakesItsPopupIdBeforeItsMenu)
{
    Render({{u"File|Recent|a.show", 1000}, {u"File|Close", 1001}}, false);
    // Recent is finished first and takes 16384, which leaves 16385 for File although File stands
    // above it.
    EXPECT_EQ(BarOutline(bar), "File @16385\n"
                               "  Recent @16384\n"
                               "    a.show [] #4000\n"
                               "  Close [] #4004\n");
}

TEST_F(MenuBarTest, HiddenEntriesKeepTheirSeparatorLine)
{
    menu = NewMenu();
    AddRows(menu.get(), {{u"File|Save", 1003}, {u"File|Close", 1002}, {u"File|Quit", 1004}});
    // Property values are passed by pointer, so they need variables that can be addressed.
    const DWORD off = 0;
    const DWORD on = 1;
    ASSERT_EQ(menu->SetItemProperty(u"File|Close", ZafMenuProperty::Visible, &off), S_OK);
    ASSERT_EQ(menu->SetItemProperty(u"File|Close", ZafMenuProperty::SeparatorBefore, &on), S_OK);
    ASSERT_EQ(menu->SetItemProperty(u"File|Save", ZafMenuProperty::SeparatorBefore, &on), S_OK);
    bar = MenuBarFromTree(*menu.get());
    // The second line belongs to the hidden Close: its text disappears, but the separator it asked
    // for stays. Save draws its own line even as the first entry of the menu.
    EXPECT_EQ(BarOutline(bar), "File @16384\n"
                               "  ---\n"
                               "  Save [] #4012\n"
                               "  ---\n"
                               "  Quit [] #4016\n");
}

TEST_F(MenuBarTest, AMenuWithoutEntriesIsAnEmptyPopupAndTopLevelEntriesStandInTheBar)
{
    // The trailing bar makes Help a menu without entries. Exit has no bar at all, so it becomes a
    // command directly in the bar and uses no popup id.
    Render({{u"Help^HELP|"}, {u"Exit", 1005}}, false);
    EXPECT_EQ(BarOutline(bar), "Help @16384\nExit [] #4020\n");
    ASSERT_EQ(bar.GetItems().size(), 2u);
    // An empty menu still has a popup object; only an entry such as Exit would do without one.
    ASSERT_NE(bar.GetItems()[0].popup, nullptr);
    EXPECT_TRUE(bar.GetItems()[0].popup->IsEmpty());
}

// The popup counter must not survive from one rendering to the next. If it did, the second outline
// would start beyond 16384 and differ from the first.
TEST_F(MenuBarTest, EveryRenderingNumbersItsPopupsAfresh)
{
    Render(kCommands);
    const std::string first = BarOutline(bar);
    Render(kCommands);
    EXPECT_EQ(BarOutline(bar), first);
}
