// A right click on a list's lines, on the X server, as the window system delivers it: a list whose control
// forwards its input hears WM_CONTEXTMENU at the pointer, as its own response table asks; a plain list's
// menu request stays the list class's own. A list that holds the mouse capture from each press (to see a
// drag begin) still has its lines double-clicked. A menu request that a window leaves to its default
// processing reaches the windows above it with the handle of the window it was asked in, from the pointer
// and from the Menu key alike, so a parent tells its child's request from its own.

#include "platform/owl/InputForwarding.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TTreeWindow.h"
#include "platform/owl/WindowHandles.h"
#include "tests/platform/owl/OwlTestSupport.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <memory>
#include <vector>

namespace {
constexpr int kPlainListId = 301;
constexpr int kMenuListId = 302;

const DialogItem kListMenuItems[] = {
    {"listbox", kPlainListId, "", 7, 7, 80, 60, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
    {"listbox", kMenuListId, "", 94, 7, 80, 60, WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY},
};
const DialogResource kListMenuDialog{"Lists",       0, 0, 181, 74, WS_POPUP | WS_CAPTION | WS_SYSMENU, 8,
                                     kListMenuItems};

// A list whose table hears the menu requests, with the screen point of each; with forwarding or without.
class MenuList : public TListBox
{
public:
    MenuList(TWindow *parent, int id, bool forwarding) : TListBox(parent, id), mForwarding(forwarding) {}

    std::vector<TPoint> heard;
    void EvContextMenu(HWND, const TPoint &point) { heard.push_back(point); }

protected:
    void SetupWindow() override
    {
        TListBox::SetupWindow();
        if (mForwarding)
            mInput = std::make_unique<InputForwarding>(*this);
    }

private:
    bool mForwarding;
    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(MenuList);
};

DEFINE_RESPONSE_TABLE1(MenuList, TListBox)
EV_WM_CONTEXTMENU, END_RESPONSE_TABLE;

// A list that captures the mouse on each press and lets it go on the release, as a list that drags its
// lines does.
class CapturingList : public TListBox
{
public:
    CapturingList(TWindow *parent, int id) : TListBox(parent, id) {}

    std::vector<TPoint> presses;
    void EvLButtonDown(UINT, const TPoint &point)
    {
        DefaultProcessing();
        presses.push_back(point);
        SetCapture(GetHandle());
    }
    void EvLButtonUp(UINT, const TPoint &)
    {
        DefaultProcessing();
        if (GetCapture() == GetHandle())
            ReleaseCapture();
    }

protected:
    void SetupWindow() override
    {
        TListBox::SetupWindow();
        mInput = std::make_unique<InputForwarding>(*this);
    }

private:
    std::unique_ptr<InputForwarding> mInput;

    DECLARE_RESPONSE_TABLE(CapturingList);
};

DEFINE_RESPONSE_TABLE1(CapturingList, TListBox)
EV_WM_LBUTTONDOWN, EV_WM_LBUTTONUP, END_RESPONSE_TABLE;

class ListMenuOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(owner.Create());
        dialog = std::make_unique<TDialog>(&owner, kListMenuDialog);
        plain = new MenuList(dialog.get(), kPlainListId, false);
        menu = new MenuList(dialog.get(), kMenuListId, true);
        ASSERT_TRUE(dialog->Create());
        for (TListBox *list : {static_cast<TListBox *>(plain), static_cast<TListBox *>(menu)})
            for (const char *line : {"One", "Two", "Three"})
                list->AddString(line);
        dialog->Show(SW_SHOW);
        dialog->GetWidget()->activateWindow();
        ASSERT_TRUE(RunUntil([this] { return dialog->GetWidget()->isActiveWindow(); }, 20000));
    }
    void TearDown() override { dialog.reset(); }

    TWindow owner;
    std::unique_ptr<TDialog> dialog;
    MenuList *plain = nullptr;
    MenuList *menu = nullptr;
};

TEST_F(ListMenuOnScreenTest, ARightClickOnAForwardingListsLineReachesItsTableAtThePointer)
{
    struct Case
    {
        const char *name;
        MenuList *list;
        int line;
        std::size_t heard; // by the list clicked, after the click
    };
    const Case cases[] = {
        {"the second line of the forwarding list", menu, 1, 1},
        {"the first line of it", menu, 0, 2},
        {"a line of the list without forwarding", plain, 2, 0},
    };
    const auto rightClick = [](MenuList &list, int line) {
        auto *view = qobject_cast<QAbstractItemView *>(list.GetWidget());
        const QPoint inViewport = view->visualRect(view->model()->index(line, 0)).center();
        QWidget *top = view->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, view->viewport()->mapTo(top, inViewport));
        return view->viewport()->mapToGlobal(inViewport);
    };
    for (const Case &c : cases)
    {
        ASSERT_NE(qobject_cast<QAbstractItemView *>(c.list->GetWidget()), nullptr) << c.name;
        const std::size_t before = menu->heard.size();
        const QPoint global = rightClick(*c.list, c.line);
        if (c.list != menu)
        {
            // The forwarding list clicked after it: once that is heard, the first click was handled too.
            rightClick(*menu, 0);
            ASSERT_TRUE(RunUntil([&] { return menu->heard.size() == before + 1; })) << c.name;
            EXPECT_EQ(c.list->heard.size(), c.heard) << c.name;
            continue;
        }
        ASSERT_TRUE(RunUntil([&] { return c.list->heard.size() == c.heard; })) << c.name;
        EXPECT_EQ(c.list->heard.back(), TPoint(global.x(), global.y())) << c.name;
    }
}

TEST_F(OwlTest, AListThatCapturesEachPressHasItsLinesDoubleClicked)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    TWindow owner;
    ASSERT_TRUE(owner.Create());
    TDialog dialog(&owner, kListMenuDialog);
    auto *list = new CapturingList(&dialog, kMenuListId);
    ASSERT_TRUE(dialog.Create());
    for (const char *line : {"One", "Two", "Three"})
        list->AddString(line);
    dialog.Show(SW_SHOW);
    dialog.GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return dialog.GetWidget()->isActiveWindow(); }, 20000));
    auto *view = qobject_cast<QListWidget *>(list->GetWidget());
    ASSERT_NE(view, nullptr);
    std::vector<int> doubleClicked;
    QObject::connect(view, &QListWidget::itemDoubleClicked,
                     [&](QListWidgetItem *item) { doubleClicked.push_back(view->row(item)); });
    struct Case
    {
        const char *name;
        int line;
    };
    const Case cases[] = {{"the second line", 1}, {"the third line", 2}};
    for (const Case &c : cases)
    {
        const std::size_t before = doubleClicked.size();
        const QPoint inViewport = view->visualItemRect(view->item(c.line)).center();
        QWidget *top = view->window();
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {}, view->viewport()->mapTo(top, inViewport));
        ASSERT_TRUE(RunUntil([&] { return doubleClicked.size() == before + 1; })) << c.name;
        EXPECT_EQ(doubleClicked.back(), c.line) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name << ": the release let the capture go";
        ASSERT_FALSE(list->presses.empty()) << c.name;
        EXPECT_EQ(list->presses.back(), TPoint(inViewport.x(), inViewport.y())) << c.name;
    }
}

// A window that writes down each menu request it hears: the handle it names and the point.
class MenuWindow : public TWindow
{
public:
    MenuWindow(TWindow *parent, const char *title, bool takes) : TWindow(parent, title), mTakes(takes) {}

    struct Request
    {
        HWND window;
        TPoint point;
        bool operator==(const Request &) const = default;
    };
    std::vector<Request> heard;
    void EvContextMenu(HWND window, const TPoint &point)
    {
        heard.push_back({window, point});
        if (!mTakes)
            DefaultProcessing();
    }

private:
    bool mTakes;

    DECLARE_RESPONSE_TABLE(MenuWindow);
};

DEFINE_RESPONSE_TABLE1(MenuWindow, TWindow)
EV_WM_CONTEXTMENU, END_RESPONSE_TABLE;

// A tree whose control forwards its input and leaves the menu requests to its default processing.
class PlainTree : public TTreeWindow
{
public:
    PlainTree(TWindow *parent) : TTreeWindow(parent, 9, 0, 0, 150, 100) {}

protected:
    void SetupWindow() override
    {
        TTreeWindow::SetupWindow();
        mInput = std::make_unique<InputForwarding>(*this);
    }

private:
    std::unique_ptr<InputForwarding> mInput;
};

TEST_F(OwlTest, AMenuRequestLeftToDefaultProcessingNamesTheWindowItWasAskedIn)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // The outer window holds a plain child with a tree in it and a child that takes its requests itself.
    MenuWindow outer(nullptr, "Outer", true);
    outer.Attr.W = 420;
    outer.Attr.H = 240;
    auto *inner = new TWindow(&outer, "Inner");
    inner->Attr.X = 10;
    inner->Attr.Y = 10;
    inner->Attr.W = 200;
    inner->Attr.H = 200;
    auto *tree = new PlainTree(inner);
    auto *taker = new MenuWindow(&outer, "Taker", true);
    taker->Attr.X = 220;
    taker->Attr.Y = 10;
    taker->Attr.W = 100;
    taker->Attr.H = 100;
    ASSERT_TRUE(outer.Create());
    HTREEITEM rig = tree->InsertItem(TVI_ROOT, "Rig");
    tree->InsertItem(TVI_ROOT, "Floor");
    outer.GetWidget()->show();
    outer.GetWidget()->activateWindow();
    ASSERT_TRUE(RunUntil([&] { return outer.GetWidget()->isActiveWindow(); }, 20000));
    auto *view = dynamic_cast<QTreeWidget *>(tree->GetWidget());
    ASSERT_NE(view, nullptr);

    const QPoint onItem = view->viewport()->mapToGlobal(view->visualItemRect(view->topLevelItem(0)).center());
    const QPoint onInner = inner->GetWidget()->mapToGlobal(QPoint(100, 150));
    const QPoint onTaker = taker->GetWidget()->mapToGlobal(QPoint(50, 50));
    const QPoint onOuter = outer.GetWidget()->mapToGlobal(QPoint(370, 200));
    struct Case
    {
        const char *name;
        QPoint at;
        // The Menu key instead of the right button, the tree holding the keyboard.
        bool key;
        // What the outer window and the taker hear.
        std::vector<MenuWindow::Request> outer;
        std::vector<MenuWindow::Request> taker;
    };
    const auto point = [](const QPoint &global) { return TPoint(global.x(), global.y()); };
    const Case cases[] = {
        {"the tree's item, two windows down", onItem, false, {{tree->GetHandle(), point(onItem)}}, {}},
        {"the plain child's own area", onInner, false, {{inner->GetHandle(), point(onInner)}}, {}},
        {"the child that takes its requests", onTaker, false, {}, {{taker->GetHandle(), point(onTaker)}}},
        {"the outer window's own area", onOuter, false, {{outer.GetHandle(), point(onOuter)}}, {}},
        {"the Menu key in the tree", onItem, true, {{tree->GetHandle(), TPoint(-1, -1)}}, {}},
    };
    for (const Case &c : cases)
    {
        outer.heard.clear();
        taker->heard.clear();
        if (c.key)
        {
            view->setFocus();
            ASSERT_TRUE(RunUntil([&] { return view->hasFocus(); })) << c.name;
            ASSERT_TRUE(XKeys("Menu")) << c.name;
        }
        else
            ASSERT_TRUE(XClick(c.at, 3)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return outer.heard.size() + taker->heard.size() > 0; }, 10000)) << c.name;
        // A second request would come at once: one more turn of the loop to let it show.
        SyncWithWindowSystem();
        EXPECT_EQ(outer.heard, c.outer) << c.name;
        EXPECT_EQ(taker->heard, c.taker) << c.name;
    }
    EXPECT_EQ(tree->GetSelection(), rig) << "the right click selected the item";
}

} // namespace
