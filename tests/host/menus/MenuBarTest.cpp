// Rendering of menu trees into a Qt menu bar: titles, entries with their window command ids and key
// texts, popup ids, separators, hidden entries and the replacement of an earlier rendering.

#include "host/menus/OwlMenu.h"
#include "tests/host/menus/MenuTestSupport.h"

#include <QPointer>

using namespace menutest;

namespace {
class MenuBarTest : public QtTest
{
protected:
    // The tree of the skeleton and the rows, rendered into the bar.
    void Render(const std::vector<CommandRow> &rows, bool skeleton = true)
    {
        menu = NewMenu();
        if (skeleton)
            AddPaths(menu.get(), SkeletonPaths());
        AddRows(menu.get(), rows);
        SetMenuFromTree(bar, *menu.get());
    }

    COMPtr<ZAFMenu> menu;
    QMenuBar bar;
};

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
    QStringList titles;
    for (const QAction *action : bar.actions())
        titles << action->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "Window", "Help"}));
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
    EXPECT_EQ(BarOutline(bar), "File @16385\n"
                               "  Recent @16384\n"
                               "    a.show [] #4000\n"
                               "  Close [] #4004\n");
}

TEST_F(MenuBarTest, HiddenEntriesKeepTheirSeparatorLine)
{
    menu = NewMenu();
    AddRows(menu.get(), {{u"File|Save", 1003}, {u"File|Close", 1002}, {u"File|Quit", 1004}});
    const DWORD off = 0;
    const DWORD on = 1;
    ASSERT_EQ(menu->SetItemProperty(u"File|Close", ZafMenuProperty::Visible, &off), S_OK);
    ASSERT_EQ(menu->SetItemProperty(u"File|Close", ZafMenuProperty::SeparatorBefore, &on), S_OK);
    ASSERT_EQ(menu->SetItemProperty(u"File|Save", ZafMenuProperty::SeparatorBefore, &on), S_OK);
    SetMenuFromTree(bar, *menu.get());
    EXPECT_EQ(BarOutline(bar), "File @16384\n"
                               "  ---\n"
                               "  Save [] #4012\n"
                               "  ---\n"
                               "  Quit [] #4016\n");
}

TEST_F(MenuBarTest, AMenuWithoutEntriesIsAnEmptyPopupAndTopLevelEntriesStandInTheBar)
{
    Render({{u"Help^HELP|"}, {u"Exit", 1005}}, false);
    EXPECT_EQ(BarOutline(bar), "Help @16384\nExit [] #4020\n");
    ASSERT_NE(bar.actions().value(0)->menu(), nullptr);
    EXPECT_TRUE(bar.actions().value(0)->menu()->actions().isEmpty());
}

TEST_F(MenuBarTest, RenderingAgainReplacesThePreviousMenus)
{
    Render(kCommands);
    const std::string first = BarOutline(bar);
    QPointer<QMenu> oldFile = bar.actions().value(0)->menu();
    ASSERT_FALSE(oldFile.isNull());
    Render(kCommands);
    EXPECT_EQ(BarOutline(bar), first);
    EXPECT_TRUE(oldFile.isNull());
    EXPECT_EQ(bar.findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 6);
    EXPECT_EQ(bar.findChildren<QAction *>(Qt::FindDirectChildrenOnly).size(), 0);
}

TEST_F(MenuBarTest, TheBarNamesTheTriggeredEntryByItsWindowCommandId)
{
    Render(kCommands);
    std::vector<uint> triggered;
    QObject::connect(&bar, &QMenuBar::triggered,
                     [&triggered](QAction *action) { triggered.push_back(action->data().toUInt()); });
    QMenu *edit = bar.actions().value(1)->menu();
    ASSERT_NE(edit, nullptr);
    edit->actions().value(1)->trigger();
    QMenu *macros = bar.actions().value(4)->menu()->actions().value(0)->menu();
    ASSERT_NE(macros, nullptr);
    macros->actions().value(0)->trigger();
    EXPECT_EQ(triggered, (std::vector<uint>{4080, 4160}));
}
