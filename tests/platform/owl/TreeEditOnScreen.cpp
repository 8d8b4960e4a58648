// Tree views on the X server, worked with real keys: with TVS_EDITLABELS, F2 starts an edit of the selected
// item's text that the holder may refuse (TVN_BEGINLABELEDIT), Enter hands the new text to the holder
// (TVN_ENDLABELEDIT), which decides whether the item takes it, and Escape ends the edit with no text; without
// the style F2 edits nothing. Opening an item that only says it has children asks the holder for them
// (TVN_ITEMEXPANDING, then TVN_ITEMEXPANDED), and a point finds the item under it. The window is left in
// build/artifacts/tree-label-edit.png. A holder that answers the new text with a message box (a name
// refused) has the box worked with real keys while the edit's end is still being handled: the editor is
// gone by then, so OK leaves the tree working, and the next edit is refused or taken as the holder says.

#include "platform/owl/ModalService.h"
#include "platform/owl/TTreeWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {

// The holder of the tree: it writes down every notification and answers as the test tells it.
class TreeHolder : public TWindow
{
public:
    TreeHolder(DWORD style)
        : TWindow(nullptr, "Tree holder"), tree(new TTreeWindow(this, 7, 0, 0, 240, 160, style))
    {
        Attr.W = 260;
        Attr.H = 180;
    }

    LRESULT BeginEdit(NMTVDISPINFO &info)
    {
        heard.push_back("begin " + tree->GetItemText(info.item.hItem).narrow());
        return refuseBegin;
    }
    LRESULT EndEdit(NMTVDISPINFO &info)
    {
        heard.push_back(
            "end " + tree->GetItemText(info.item.hItem).narrow() + " " +
            (info.item.pszText ? std::string("\"") + info.item.pszText + "\"" : std::string("none")));
        // A text the holder refuses with a box, as a name already used is refused.
        if (info.item.pszText && refusedWithBox == info.item.pszText)
        {
            ::MessageBox(GetHandle(), "The name is already used.", "Tree holder", MB_OK);
            heard.push_back("box closed");
            return 0;
        }
        return acceptEnd;
    }
    void Expanding(NMTREEVIEW &change)
    {
        heard.push_back("expanding " + tree->GetItemText(change.itemNew.hItem).narrow());
        if (!tree->GetChild(change.itemNew.hItem))
            tree->InsertItem(change.itemNew.hItem, "Truss A");
    }
    void Expanded(NMTREEVIEW &change)
    {
        heard.push_back("expanded " + tree->GetItemText(change.itemNew.hItem).narrow() + " with " +
                        (tree->GetChild(change.itemNew.hItem) ? "children" : "none"));
    }

    TTreeWindow *tree;
    std::vector<std::string> heard;
    LRESULT refuseBegin = 0;
    LRESULT acceptEnd = 1;
    std::string refusedWithBox;

    DECLARE_RESPONSE_TABLE(TreeHolder);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(TreeHolder, TWindow)
    EV_TVN_BEGINLABELEDIT(7, BeginEdit),
    EV_TVN_ENDLABELEDIT(7, EndEdit),
    EV_TVN_ITEMEXPANDING(7, Expanding),
    EV_TVN_ITEMEXPANDED(7, Expanded),
END_RESPONSE_TABLE;
// clang-format on

using TreeEditOnScreenTest = OwlTest;

QTreeWidget *widgetOf(TTreeWindow &tree)
{
    return dynamic_cast<QTreeWidget *>(tree.GetWidget());
}

TEST_F(TreeEditOnScreenTest, F2EditsTheSelectedTextAsTheHolderAllows)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    struct Case
    {
        const char *name;
        DWORD style;
        LRESULT refuseBegin;
        LRESULT acceptEnd;
        // The text typed and the key that ends the edit.
        const char *typed;
        Qt::Key end;
        std::string text;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"accepted", TVS_EDITLABELS, 0, 1, "Spot", Qt::Key_Return, "Spot", {"begin Rig", "end Rig \"Spot\""}},
        {"refused at the end",
         TVS_EDITLABELS,
         0,
         0,
         "Spot",
         Qt::Key_Return,
         "Rig",
         {"begin Rig", "end Rig \"Spot\""}},
        {"cancelled", TVS_EDITLABELS, 0, 1, "Spot", Qt::Key_Escape, "Rig", {"begin Rig", "end Rig none"}},
        {"refused at the start", TVS_EDITLABELS, 1, 1, "", Qt::Key_Escape, "Rig", {"begin Rig"}},
        {"no editing", 0, 0, 1, "", Qt::Key_Escape, "Rig", {}},
    };
    for (const Case &c : cases)
    {
        TreeHolder holder(c.style);
        holder.refuseBegin = c.refuseBegin;
        holder.acceptEnd = c.acceptEnd;
        ASSERT_TRUE(holder.Create()) << c.name;
        holder.GetWidget()->show();
        HTREEITEM rig = holder.tree->InsertItem(TVI_ROOT, "Rig");
        holder.tree->InsertItem(TVI_ROOT, "Floor");
        QTreeWidget *widget = widgetOf(*holder.tree);
        ASSERT_TRUE(RunUntil([&] { return widget->isVisible(); }, 20000)) << c.name;
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                          widget->visualItemRect(widget->topLevelItem(0)).center());
        ASSERT_EQ(holder.tree->GetSelection(), rig) << c.name;
        QTest::keyClick(widget, Qt::Key_F2);
        QLineEdit *editor = nullptr;
        const bool editing =
            RunUntil([&] { return (editor = widget->findChild<QLineEdit *>()) && editor->isVisible(); }, 500);
        EXPECT_EQ(editing, c.style != 0 && !c.refuseBegin) << c.name;
        if (editing)
        {
            editor->selectAll();
            QTest::keyClicks(editor, c.typed);
            QTest::keyClick(editor, c.end);
            // The editor hands its text over once the event loop turns.
            RunUntil([&] { return holder.heard.size() == c.heard.size(); });
        }
        EXPECT_EQ(holder.tree->GetItemText(rig).narrow(), c.text) << c.name;
        EXPECT_EQ(holder.heard, c.heard) << c.name;
    }
}

TEST_F(TreeEditOnScreenTest, AHolderThatRefusesWithABoxHasItsBoxWorkedAndTheTreeGoesOn)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TreeHolder holder(TVS_EDITLABELS);
    holder.refusedWithBox = "Floor";
    ASSERT_TRUE(holder.Create());
    HTREEITEM rig = holder.tree->InsertItem(TVI_ROOT, "Rig");
    holder.tree->InsertItem(TVI_ROOT, "Floor");
    holder.GetWidget()->show();
    holder.GetWidget()->activateWindow();
    QTreeWidget *widget = widgetOf(*holder.tree);
    ASSERT_TRUE(RunUntil([&] { return holder.GetWidget()->isActiveWindow() && widget->isVisible(); }, 20000));
    struct Case
    {
        const char *name;
        const char *typed;
        // Return on the box that refuses the text, when one comes.
        bool box;
        std::string text;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"refused with a box", "Floor", true, "Rig", {"begin Rig", "end Rig \"Floor\"", "box closed"}},
        {"refused again", "Floor", true, "Rig", {"begin Rig", "end Rig \"Floor\"", "box closed"}},
        {"taken", "Truss", false, "Truss", {"begin Rig", "end Rig \"Truss\""}},
    };
    for (const Case &c : cases)
    {
        holder.heard.clear();
        ASSERT_TRUE(
            XClick(widget->viewport()->mapToGlobal(widget->visualItemRect(widget->topLevelItem(0)).center())))
            << c.name;
        ASSERT_TRUE(RunUntil([&] { return holder.tree->GetSelection() == rig && widget->hasFocus(); }))
            << c.name;
        ASSERT_TRUE(XKeys("F2")) << c.name;
        QLineEdit *editor = nullptr;
        ASSERT_TRUE(RunUntil([&] {
            return (editor = widget->findChild<QLineEdit *>()) && editor->hasFocus();
        })) << c.name;
        // A key the loaded X server lost would leave a name that is not refused: typed over until shown.
        std::string shown;
        ASSERT_TRUE(TypeOverThroughServer(editor, c.typed, &shown))
            << c.name << ": the editor holds " << shown;
        bool boxSeen = false;
        if (c.box)
        {
            // The box runs its own loop inside the holder's handling: its OK is pressed from a timer there.
            QTimer okay;
            QObject::connect(&okay, &QTimer::timeout, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                if (!box || !box->isActiveWindow() || boxSeen)
                    return;
                boxSeen = true;
                XKeys("Return");
            });
            okay.start(20);
            ASSERT_TRUE(XKeys("Return")) << c.name;
            ASSERT_TRUE(RunUntil([&] { return holder.heard.size() == c.heard.size(); }, 20000)) << c.name;
        }
        else
        {
            ASSERT_TRUE(XKeys("Return")) << c.name;
            ASSERT_TRUE(RunUntil([&] { return holder.heard.size() == c.heard.size(); }, 20000)) << c.name;
        }
        EXPECT_EQ(boxSeen, c.box) << c.name;
        EXPECT_EQ(holder.heard, c.heard) << c.name;
        RunUntil([&] { return holder.tree->GetItemText(rig).narrow() == c.text; }, 1000);
        EXPECT_EQ(holder.tree->GetItemText(rig).narrow(), c.text) << c.name;
        EXPECT_TRUE(RunUntil([&] {
            const QLineEdit *left = widget->findChild<QLineEdit *>();
            return !left || !left->isVisible();
        })) << c.name
            << ": the editor is gone";
    }
}

TEST_F(TreeEditOnScreenTest, OpeningAnItemAsksForItsChildrenAndAPointFindsItsItem)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TreeHolder holder(TVS_HASBUTTONS | TVS_EDITLABELS);
    ASSERT_TRUE(holder.Create());
    holder.GetWidget()->show();
    HTREEITEM rig = holder.tree->InsertItem(TVI_ROOT, "Rig");
    HTREEITEM floor = holder.tree->InsertItem(TVI_ROOT, "Floor");
    ASSERT_TRUE(holder.tree->SetHasChildren(rig, true));
    QTreeWidget *widget = widgetOf(*holder.tree);
    ASSERT_TRUE(RunUntil([&] { return widget->isVisible(); }, 20000));
    QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                      widget->visualItemRect(widget->topLevelItem(0)).center());
    QTest::keyClick(widget, Qt::Key_Right);
    EXPECT_EQ(holder.heard, (std::vector<std::string>{"expanding Rig", "expanded Rig with children"}));
    ASSERT_TRUE(holder.tree->GetChild(rig));
    EXPECT_EQ(holder.tree->GetItemText(holder.tree->GetChild(rig)).narrow(), "Truss A");

    struct Case
    {
        const char *name;
        QTreeWidgetItem *row;
        HTREEITEM item;
    };
    const Case cases[] = {
        {"Rig", widget->topLevelItem(0), rig},
        {"Truss A", widget->topLevelItem(0)->child(0), holder.tree->GetChild(rig)},
        {"Floor", widget->topLevelItem(1), floor},
    };
    for (const Case &c : cases)
    {
        const QPoint at = widget->viewport()->mapTo(widget, widget->visualItemRect(c.row).center());
        EXPECT_EQ(holder.tree->HitTest(POINT{at.x(), at.y()}), c.item) << c.name;
    }
    const QPoint below = widget->viewport()->mapTo(widget, QPoint(5, widget->viewport()->height() - 3));
    EXPECT_EQ(holder.tree->HitTest(POINT{below.x(), below.y()}), nullptr) << "off the items";

    QWidget *window = holder.GetWidget();
    QImage picture;
    EXPECT_TRUE(RunUntil(
        [&] {
            picture = QGuiApplication::primaryScreen()->grabWindow(window->winId()).toImage();
            return !picture.isNull() && picture.convertToFormat(QImage::Format_RGB32) ==
                                            window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        },
        20000));
    QDir().mkpath(KESTRANE_ARTIFACT_DIR);
    EXPECT_TRUE(picture.save(QString(KESTRANE_ARTIFACT_DIR) + "/tree-label-edit.png"));
}
} // namespace
