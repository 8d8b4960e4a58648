// A frame's menu bar showing the program's menus: entries with their command ids, separators and popups
// with their ids, replaced as a whole, and chosen with the mouse and the keyboard as a user does.

#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TMenu.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <sstream>
#include <string>
#include <vector>

namespace menubartest {
constexpr UINT CM_OPEN = 4004;
constexpr UINT CM_EXIT = 4040;
constexpr UINT CM_MACRO = 4160;
constexpr UINT kFilePopup = 16384;

class CommandFrame : public TDecoratedFrame
{
public:
    CommandFrame() : TDecoratedFrame(nullptr, "Menus") {}

    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override
    {
        if (!control)
            commands.push_back(id);
        return TDecoratedFrame::EvCommand(id, control, notifyCode);
    }
    // Every entry is enabled, as a frame that handles its commands has them.
    void EvCommandEnable(TCommandEnabler &enabler) override { enabler.Enable(true); }

    std::vector<UINT> commands;
};

// File (Open..., a separator, Exit), Tools with a Macros popup, and an entry of the bar itself.
TMenu SampleMenu()
{
    TMenu file;
    file.AppendEntry(CM_OPEN, "&Open...\tCtrl+O");
    file.AppendSeparator();
    file.AppendEntry(CM_EXIT, "E&xit");
    TMenu macros;
    macros.AppendEntry(CM_MACRO, "Start Recording");
    TMenu tools;
    tools.AppendPopup(macros, 16385, "Macros");
    TMenu bar;
    bar.AppendPopup(file, kFilePopup, "&File");
    bar.AppendPopup(tools, 16386, "&Tools");
    bar.AppendEntry(4200, "Patch");
    return bar;
}

void outline(const QList<QAction *> &actions, unsigned depth, std::ostringstream &text)
{
    const std::string indent(depth * 2, ' ');
    for (const QAction *action : actions)
    {
        if (action->isSeparator())
            text << indent << "---\n";
        else if (QMenu *popup = action->menu())
        {
            text << indent << action->text().toStdString() << " @" << action->data().toUInt() << '\n';
            outline(popup->actions(), depth + 1, text);
        }
        else
            text << indent << action->text().toStdString() << " #" << action->data().toUInt() << '\n';
    }
}

// The bar as it reads: one line per action, popups with " @" and their id, entries with " #" and theirs.
std::string Outline(const QMenuBar &bar)
{
    std::ostringstream text;
    outline(bar.actions(), 0, text);
    return text.str();
}

class MenuBarTest : public OwlTest
{
protected:
    void SetUp() override
    {
        frame.Attr.W = 500;
        frame.Attr.H = 300;
        frame.Attr.Style |= WS_VISIBLE;
        ASSERT_TRUE(frame.Create());
    }

    // Shows the frame and gives it the keyboard, as a user who clicks it does.
    bool Activate()
    {
        QWidget *widget = frame.GetWidget();
        widget->show();
        widget->activateWindow();
        return RunUntil([widget] { return QApplication::activeWindow() == widget; });
    }

    CommandFrame frame;
};

TEST_F(MenuBarTest, TheBarShowsEntriesSeparatorsAndPopupsWithTheirIds)
{
    frame.SetMenu(SampleMenu());
    ASSERT_NE(frame.GetMenuBar(), nullptr);
    EXPECT_EQ(Outline(*frame.GetMenuBar()), "&File @16384\n"
                                            "  &Open...\tCtrl+O #4004\n"
                                            "  ---\n"
                                            "  E&xit #4040\n"
                                            "&Tools @16386\n"
                                            "  Macros @16385\n"
                                            "    Start Recording #4160\n"
                                            "Patch #4200\n");
}

TEST_F(MenuBarTest, AnotherMenuReplacesWhatTheBarShowed)
{
    frame.SetMenu(SampleMenu());
    QMenuBar *bar = frame.GetMenuBar();
    QPointer<QMenu> oldFile = bar->actions().value(0)->menu();
    QPointer<QAction> oldEntry = bar->actions().value(2);
    ASSERT_FALSE(oldFile.isNull());

    TMenu edit;
    edit.AppendEntry(4080, "&Copy");
    TMenu next;
    next.AppendPopup(edit, kFilePopup, "&Edit");
    frame.SetMenu(next);
    EXPECT_EQ(Outline(*bar), "&Edit @16384\n  &Copy #4080\n");
    // What the bar showed goes once control is back in the event loop.
    EXPECT_TRUE(RunUntil([&] { return oldFile.isNull() && oldEntry.isNull(); }));
    int popups = 0;
    for (const QMenu *popup : bar->findChildren<QMenu *>(Qt::FindDirectChildrenOnly))
        popups += !popup->title().isEmpty();
    EXPECT_EQ(popups, 1);

    frame.SetMenu(TMenu());
    EXPECT_TRUE(bar->actions().isEmpty());
}

TEST_F(MenuBarTest, AnEntryChosenWithTheMouseAndTheKeyboardPostsItsCommand)
{
    frame.SetMenu(SampleMenu());
    ASSERT_TRUE(Activate());
    QMenuBar *bar = frame.GetMenuBar();

    // A click on "File" opens it; Down and Enter choose its first entry.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                      bar->actionGeometry(bar->actions().value(0)).center());
    QMenu *file = bar->actions().value(0)->menu();
    ASSERT_TRUE(RunUntil([file] { return file->isVisible(); }));
    QTest::keyClick(file, Qt::Key_Down);
    QTest::keyClick(file, Qt::Key_Return);
    EXPECT_TRUE(frame.commands.empty()) << "the command is posted, not sent";
    ASSERT_TRUE(RunUntil([this] { return !frame.commands.empty(); }));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{CM_OPEN}));

    // Alt+T opens Tools, Right its Macros popup, Enter its entry.
    ASSERT_TRUE(Activate());
    QTest::keyClick(frame.GetWidget(), Qt::Key_T, Qt::AltModifier);
    QMenu *tools = bar->actions().value(1)->menu();
    ASSERT_TRUE(RunUntil([tools] { return tools->isVisible(); }));
    QTest::keyClick(tools, Qt::Key_Down);
    QTest::keyClick(tools, Qt::Key_Right);
    QMenu *macros = tools->actions().value(0)->menu();
    ASSERT_TRUE(RunUntil([macros] { return macros->isVisible(); }));
    QTest::keyClick(macros, Qt::Key_Return);
    ASSERT_TRUE(RunUntil([this] { return frame.commands.size() == 2; }));
    EXPECT_EQ(frame.commands, (std::vector<UINT>{CM_OPEN, CM_MACRO}));
}

TEST_F(MenuBarTest, WithoutItsWindowAFrameHasNoBarToShowAMenu)
{
    CommandFrame unmade;
    unmade.SetMenu(SampleMenu());
    EXPECT_EQ(unmade.GetMenuBar(), nullptr);
    frame.Destroy();
    EXPECT_EQ(frame.GetMenuBar(), nullptr);
    frame.SetMenu(SampleMenu());
}
} // namespace menubartest
