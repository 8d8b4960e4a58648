// A container list follows its container and drags the item under the mouse as its data object (not after a
// menu took the mouse from the press).

#include "kscore/lib/windows/ContainerList.h"
#include "platform/com/ComObject.h"
#include "platform/owl/ScriptedModalResponder.h"
#include "platform/owl/TApplication.h"
#include "platform/owl/TPopupMenu.h"
#include "tests/common/RealFramework.h"
#include "zaf/client/FrameworkServices.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QListWidget>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace {
// An item of the container: a data object with a name to show.
class NamedItem final : public ComObject<IDataObject>
{
public:
    explicit NamedItem(const char *name) : name(name) {}
    // The data methods refuse each call because the tests compare which object is dragged, not
    // what it contains.
    HRESULT GetData(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT GetDataHere(FORMATETC *, STGMEDIUM *) override { return DV_E_FORMATETC; }
    HRESULT QueryGetData(FORMATETC *) override { return DV_E_FORMATETC; }
    HRESULT GetCanonicalFormatEtc(FORMATETC *, FORMATETC *) override { return DV_E_FORMATETC; }
    HRESULT SetData(FORMATETC *, STGMEDIUM *, BOOL) override { return E_NOTIMPL; }
    HRESULT EnumFormatEtc(DWORD, IEnumFORMATETC **) override { return E_NOTIMPL; }
    HRESULT DAdvise(FORMATETC *, DWORD, IAdviseSink *, DWORD *) override { return E_NOTIMPL; }
    HRESULT DUnadvise(DWORD) override { return E_NOTIMPL; }
    HRESULT EnumDAdvise(IEnumSTATDATA **) override { return E_NOTIMPL; }

    // Open to the tests, which change it and then tell the container, as a changed item would.
    std::string name;
};

class NamesList final : public ContainerList
{
public:
    using ContainerList::ContainerList;
    ORX::String ItemText(IUnknown *item) override
    {
        // The interface query turns away a null item or one that is no data object, and either
        // shows as "?". The cast after it holds only while the tests put nothing but NamedItem
        // objects into the container.
        COMPtr<IDataObject> data;
        if (item)
            item->QueryInterface(IDataObject::iid, data.putVoid());
        return data ? ORX::String(static_cast<NamedItem *>(data.get())->name) : ORX::String("?");
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < GetCount(); ++i)
            lines.push_back(GetString(i).narrow());
        return lines;
    }
};

// A drop source that lets a drag go on whenever it is asked; how the drag ends is up to the
// scripted responder.
class QuietSource final : public ComObject<IDropSource>
{
public:
    HRESULT QueryContinueDrag(BOOL, DWORD) override { return S_OK; }
    HRESULT GiveFeedback(DWORD) override { return S_OK; }
};

// A window that records the selection notices of its lists.
class SelectionWatcher : public TWindow
{
public:
    LRESULT EvCommand(UINT id, HWND, UINT notifyCode) override
    {
        // Only changes of selection are kept, by the id of the list, so {14} means that list 14
        // gave notice once.
        if (notifyCode == LBN_SELCHANGE)
            notices.push_back(id);
        return 0;
    }
    std::vector<UINT> notices;
};

class ContainerListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EnsureRealFramework());
        ASSERT_TRUE(owner.Create());
        CreateContainer(container.put());
        ASSERT_TRUE(container);
        // The tests count on these places: "Wash" is item 0 and "Spot" is item 1.
        for (const char *name : {"Wash", "Spot"})
            Append(name);
    }
    COMPtr<NamedItem> Append(const char *name)
    {
        COMPtr<NamedItem> item(new NamedItem(name));
        container->Append(static_cast<IDataObject *>(item.get()));
        return item;
    }

    // Declared first, so that the application exists before the owner window and outlives it.
    TApplication application{"containerlisttests"};
    SelectionWatcher owner;
    COMPtr<IContainer> container;
};
} // namespace

TEST_F(ContainerListTest, TheListFollowsItsContainerAlsoFromBeforeItExists)
{
    auto *list = new NamesList(&owner, 10, 0, 0, 100, 100, container.get());
    // Before the list exists nothing is shown; creating it fills it.
    Append("Beam");
    ASSERT_TRUE(list->Create());
    EXPECT_EQ(list->Lines(), (std::vector<std::string>{"Wash", "Spot", "Beam"}));
    COMPtr<NamedItem> front(new NamedItem("Flood"));
    container->InsertAt(0, static_cast<IDataObject *>(front.get()));
    Append("Strobe");
    // The items are now Flood, Wash, Spot, Beam and Strobe, so this removes "Spot".
    container->Delete(2);
    EXPECT_EQ(list->Lines(), (std::vector<std::string>{"Flood", "Wash", "Beam", "Strobe"}));
    COMPtr<NamedItem> last;
    container->GetItemAs(3, IDataObject::iid, last.putVoid());
    ASSERT_TRUE(last);
    last->name = "Blinder";
    // Setting the name tells nobody; the list reads the text again because of this notice.
    container->NotifyChanged(3, 0);
    EXPECT_EQ(list->Lines(), (std::vector<std::string>{"Flood", "Wash", "Beam", "Blinder"}));
    // Letting go of the container empties the list at once, and what is appended afterwards no
    // longer reaches it.
    list->SetContainer(nullptr);
    EXPECT_TRUE(list->Lines().empty());
    Append("Ignored");
    EXPECT_TRUE(list->Lines().empty());
}

TEST_F(ContainerListTest, AChangedItemKeepsItsSelection)
{
    struct Case
    {
        const char *name;
        DWORD style;
        // Both the lines selected before the change and those expected to be selected after it.
        std::vector<int> selected;
        int changed;
    };
    const Case cases[] = {
        {"one selection, the changed line", LBS_NOTIFY, {1}, 1},
        {"one selection, the last line", LBS_NOTIFY, {2}, 2},
        {"one selection, another line", LBS_NOTIFY, {0}, 1},
        {"several selections", LBS_NOTIFY | LBS_EXTENDEDSEL, {0, 2}, 2},
        {"nothing selected", LBS_NOTIFY, {}, 0},
    };
    Append("Beam");
    for (const Case &c : cases)
    {
        auto *list = new NamesList(&owner, 10, 0, 0, 100, 100, container.get());
        // The style has to be complete before Create, which makes the list box from it.
        list->Attr.Style |= c.style;
        ASSERT_TRUE(list->Create()) << c.name;
        const bool several = c.style & LBS_EXTENDEDSEL;
        // A list box with several selections is set line by line, one with a single selection by
        // its index.
        for (int line : c.selected)
            several ? list->SetSel(line, true) : list->SetSelIndex(line);
        COMPtr<NamedItem> item;
        container->GetItemAs(static_cast<DWORD>(c.changed), IDataObject::iid, item.putVoid());
        // The items are shared by the cases and gather stars: "Spot" is "Spot**" after the third
        // case. The check therefore compares with the item's name and not with a fixed text.
        item->name += "*";
        container->NotifyChanged(static_cast<DWORD>(c.changed), 0);
        EXPECT_EQ(list->GetString(c.changed).narrow(), item->name) << c.name;
        std::vector<int> selected;
        for (int line = 0; line < list->GetCount(); ++line)
            if (list->GetSel(line))
                selected.push_back(line);
        EXPECT_EQ(selected, c.selected) << c.name;
        // Deleted so that no list of an earlier case goes on following the shared container.
        delete list;
    }
}

// A selected item that leaves the container takes its line's selection along, and the parent hears of the
// selection as of a choice: nothing goes on showing the item as the one chosen. An item not selected goes
// unheard, and the lines selected stay so.
TEST_F(ContainerListTest, ASelectedItemLeavingTheContainerLeavesNothingSelectedAndTellsTheParent)
{
    struct Case
    {
        const char *name;
        int selected;
        // The change of the container.
        std::function<void()> change;
        int selectedAfter;
        std::vector<UINT> heard;
    };
    const Case cases[] = {
        {"the selected item removed", 1, [&] { container->Delete(1); }, -1, {14}},
        {"the selected last item removed", 2, [&] { container->Delete(2); }, -1, {14}},
        {"an item before it removed", 2, [&] { container->Delete(0); }, 1, {}},
        {"an item after it removed", 0, [&] { container->Delete(1); }, 0, {}},
        {"the items read anew", 1, [&] { container->NotifyReset(); }, -1, {14}},
        {"the items read anew, none selected", -1, [&] { container->NotifyReset(); }, -1, {}},
    };
    for (const Case &c : cases)
    {
        // Filled anew because most changes below remove an item.
        container->Clear();
        for (const char *name : {"Wash", "Spot", "Beam"})
            Append(name);
        auto *list = new NamesList(&owner, 14, 0, 0, 100, 100, container.get());
        ASSERT_TRUE(list->Create()) << c.name;
        list->SetSelIndex(c.selected);
        // Cleared after the selection is set up, so that only what the container's change causes
        // is counted.
        owner.notices.clear();
        c.change();
        EXPECT_EQ(list->GetSelIndex(), c.selectedAfter) << c.name;
        EXPECT_EQ(owner.notices, c.heard) << c.name;
        delete list;
    }
}

TEST_F(ContainerListTest, DraggingAnItemFartherThanTenPixelsDragsItsDataObject)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    // The answer has to be waiting before the mouse moves, because the drag runs inside the move
    // message.
    script.AnswerDragDrop(DROPEFFECT_MOVE);
    auto *list = new NamesList(&owner, 11, 0, 0, 100, 100, container.get());
    // The temporary pointer lets go of the source at the end of this statement, so the list needs
    // a reference of its own.
    list->SetDropSource(COMPtr<QuietSource>(new QuietSource).get());
    ASSERT_TRUE(list->Create());
    list->SetSelIndex(1);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20));
    // The press gives one notice although the line was already selected; without a drop source it
    // gives none.
    EXPECT_EQ(owner.notices, std::vector<UINT>{11});
    // From the press at x 5 this is exactly 10 pixels, which is not yet a drag; the move to 16
    // makes 11 and starts it.
    list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 20));
    EXPECT_TRUE(script.DraggedData().empty());
    list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(16, 20));
    ASSERT_EQ(script.DraggedData().size(), 1u);
    COMPtr<IDataObject> spot;
    container->GetItemAs(1, IDataObject::iid, spot.putVoid());
    // The very object in the container is dragged, not a copy of it.
    EXPECT_EQ(script.DraggedData()[0].get(), spot.get());
    // The list changes only through its container.
    EXPECT_EQ(list->Lines(), (std::vector<std::string>{"Wash", "Spot"}));
    EXPECT_TRUE(script.Surprises().empty());
}

// A press whose mouse goes to a menu that opens drags nothing when the mouse then moves far.
TEST_F(ContainerListTest, APressThatLosesTheMouseToAMenuDragsNothing)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.ChooseMenuItem(0);
    auto *list = new NamesList(&owner, 11, 0, 0, 100, 100, container.get());
    list->SetDropSource(COMPtr<QuietSource>(new QuietSource).get());
    ASSERT_TRUE(list->Create());
    list->SetSelIndex(1);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 20));
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, 1, "Entry");
    // The menu opens between the press and the move, and the list has to forget the press when it
    // loses the mouse.
    menu.TrackPopupMenu(TPM_RETURNCMD, TPoint(10, 10), list->GetHandle());
    // The 55 pixels from the press are well past the limit of 10, so the distance cannot be why
    // nothing is dragged.
    list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 20));
    EXPECT_TRUE(script.DraggedData().empty());
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(script.Surprises().empty());
}

TEST_F(ContainerListTest, WithoutADropSourceNoDragAndNoExtraNotice)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    auto *list = new NamesList(&owner, 12, 0, 0, 100, 100, container.get());
    ASSERT_TRUE(list->Create());
    list->SetSelIndex(0);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Also far enough for a drag, so the lack of a drop source is what prevents it.
    list->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(60, 60));
    EXPECT_TRUE(owner.notices.empty());
    EXPECT_TRUE(script.DraggedData().empty());
}

TEST_F(ContainerListTest, AClickPicksTheItemUnderTheMouseAndADragTakesIt)
{
    ScriptedModalResponder script;
    ScopedModalResponder scope(script);
    script.AnswerDragDrop(DROPEFFECT_MOVE);
    auto *list = new NamesList(&owner, 13, 0, 0, 100, 100, container.get());
    list->SetDropSource(COMPtr<QuietSource>(new QuietSource).get());
    ASSERT_TRUE(list->Create());
    owner.Show(SW_SHOW);
    // Another line than the one pressed below, so that the press has a selection to change.
    list->SetSelIndex(0);
    auto *view = static_cast<QListWidget *>(list->GetWidget());
    // The rectangle of an item is in the coordinates of the viewport, so the mouse events go to
    // the viewport and not to the view.
    const QPoint spot = view->visualItemRect(view->item(1)).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, spot);
    EXPECT_EQ(list->GetSelIndex(), 1);
    EXPECT_EQ(owner.notices, (std::vector<UINT>{13, 13})) << "the list's own notice and the drag's";
    // Twenty pixels to the side is past the limit of 10, so this single move starts the drag.
    QTest::mouseMove(view->viewport(), spot + QPoint(20, 0));
    ASSERT_EQ(script.DraggedData().size(), 1u);
    COMPtr<IDataObject> spotItem;
    container->GetItemAs(1, IDataObject::iid, spotItem.putVoid());
    EXPECT_EQ(script.DraggedData()[0].get(), spotItem.get());
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, spot + QPoint(20, 0));
    EXPECT_TRUE(script.Surprises().empty());
}
