// What a tree, a list box and a list view select once the program deletes an item, after the user chose one
// with a click through the X server, and what their holder hears. A tree whose selected item goes (or the
// item it lies in) selects the deleted item's next sibling, else the one before it, else its parent, and none
// when every item goes, and tells its holder (TVN_SELCHANGED, TVC_UNKNOWN) once the item has gone; deleting
// an item not selected changes and tells nothing. Lists select nothing in place of a selected item deleted
// and tell nothing, as the holder deleted it; the items not deleted keep their selection.

#include "platform/owl/TListBox.h"
#include "platform/owl/TListWindow.h"
#include "platform/owl/TTreeWindow.h"
#include "tests/platform/owl/OwlTestSupport.h"
#include "tests/platform/owl/ServerInput.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QTreeWidget>

#include <string>
#include <vector>

namespace {
constexpr int kTreeId = 11;
constexpr int kListId = 12;
constexpr int kReportId = 13;

// The holder of a tree, a list box and a list view: it writes down what it hears of their selections.
class SelectionHolder : public TWindow
{
public:
    SelectionHolder()
        : TWindow(nullptr, "Selection holder"),
          tree(new TTreeWindow(this, kTreeId, 0, 0, 160, 200, TVS_HASBUTTONS)),
          list(new TListBox(this, kListId, 170, 0, 120, 200)),
          report(new TListWindow(this, kReportId, 300, 0, 160, 200))
    {
        Attr.W = 470;
        Attr.H = 210;
    }

    void TreeChanged(NMTREEVIEW &change)
    {
        heard.push_back("tree " + std::to_string(change.action) + " " +
                        (change.itemNew.hItem ? tree->GetItemText(change.itemNew.hItem).narrow() : "none"));
    }
    void ListChanged() { heard.push_back("list " + std::to_string(list->GetSelIndex())); }
    void ReportChanged(NMLISTVIEW &change)
    {
        heard.push_back("report " + std::to_string(change.iItem) + " " + std::to_string(change.uNewState));
    }

    TTreeWindow *tree;
    TListBox *list;
    TListWindow *report;
    std::vector<std::string> heard;

    DECLARE_RESPONSE_TABLE(SelectionHolder);
};

// clang-format off
DEFINE_RESPONSE_TABLE1(SelectionHolder, TWindow)
    EV_TVN_SELCHANGED(kTreeId, TreeChanged),
    EV_LBN_SELCHANGE(kListId, ListChanged),
    EV_LVN_ITEMCHANGED(kReportId, ReportChanged),
END_RESPONSE_TABLE;
// clang-format on

class SelectionOnDeletionOnScreenTest : public OwlTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        ASSERT_TRUE(holder.Create());
        holder.GetWidget()->show();
        ASSERT_TRUE(RunUntil([&] { return holder.GetWidget()->isVisible(); }, 20000));
    }

    // The tree: Rig (Truss A, Truss B, Truss C), Floor, Boom (Pipe), every item open.
    void FillTree()
    {
        holder.tree->DeleteAll();
        HTREEITEM rig = holder.tree->InsertItem(TVI_ROOT, "Rig");
        for (const char *truss : {"Truss A", "Truss B", "Truss C"})
            holder.tree->InsertItem(rig, truss);
        holder.tree->InsertItem(TVI_ROOT, "Floor");
        HTREEITEM boom = holder.tree->InsertItem(TVI_ROOT, "Boom");
        holder.tree->InsertItem(boom, "Pipe");
        holder.tree->Expand(rig, TVE_EXPAND);
        holder.tree->Expand(boom, TVE_EXPAND);
    }
    QTreeWidget *TreeWidget() { return dynamic_cast<QTreeWidget *>(holder.tree->GetWidget()); }
    HTREEITEM Item(const std::string &text)
    {
        for (HTREEITEM item = holder.tree->GetRoot(); item;)
        {
            if (holder.tree->GetItemText(item).narrow() == text)
                return item;
            HTREEITEM next = holder.tree->GetChild(item);
            for (HTREEITEM up = item; !next && up; up = holder.tree->GetParentItem(up))
                next = holder.tree->GetNextSibling(up);
            item = next;
        }
        return nullptr;
    }
    // A click through the X server on the item's text, as the user chooses it.
    bool ClickItem(const std::string &text)
    {
        const QList<QTreeWidgetItem *> rows =
            TreeWidget()->findItems(QString::fromStdString(text), Qt::MatchExactly | Qt::MatchRecursive);
        if (rows.isEmpty())
            return false;
        QWidget *viewport = TreeWidget()->viewport();
        return ClickThroughServer(viewport, TreeWidget()->visualItemRect(rows.front()).center()) &&
               RunUntil([&] { return holder.tree->GetSelection() == Item(text); });
    }
    // The line of a list clicked through the X server.
    static bool ClickLine(QTreeWidget *view, int line)
    {
        return ClickThroughServer(view->viewport(), view->visualItemRect(view->topLevelItem(line)).center());
    }

    SelectionHolder holder;
};

TEST_F(SelectionOnDeletionOnScreenTest, ATreeWhoseSelectedItemGoesSelectsANeighbourAndTellsItsHolder)
{
    const std::string moved = "tree " + std::to_string(TVC_UNKNOWN) + " ";
    struct Case
    {
        const char *name;
        std::string chosen;
        // The item deleted; empty for every item.
        std::string deleted;
        std::string selectedAfter;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"its next sibling", "Truss B", "Truss B", "Truss C", {moved + "Truss C"}},
        {"the sibling before the last", "Truss C", "Truss C", "Truss B", {moved + "Truss B"}},
        {"the parent of an only child", "Pipe", "Pipe", "Boom", {moved + "Boom"}},
        {"the item it lies in going", "Truss A", "Rig", "Floor", {moved + "Floor"}},
        {"the last item at the top", "Pipe", "Boom", "Floor", {moved + "Floor"}},
        {"an item not selected", "Floor", "Truss A", "Floor", {}},
        {"every item", "Truss B", "", "", {moved + "none"}},
    };
    for (const Case &c : cases)
    {
        FillTree();
        ASSERT_TRUE(ClickItem(c.chosen)) << c.name;
        holder.heard.clear();
        if (c.deleted.empty())
            holder.tree->DeleteAll();
        else
        {
            ASSERT_TRUE(holder.tree->Delete(Item(c.deleted))) << c.name;
        }
        EXPECT_EQ(holder.heard, c.heard) << c.name;
        HTREEITEM selected = holder.tree->GetSelection();
        EXPECT_EQ(selected ? holder.tree->GetItemText(selected).narrow() : std::string(), c.selectedAfter)
            << c.name;
        // The tree shows the same: the item selected is the one current, and only it.
        const QList<QTreeWidgetItem *> shown = TreeWidget()->selectedItems();
        EXPECT_EQ(shown.size(), c.selectedAfter.empty() ? 0 : 1) << c.name;
        if (!shown.isEmpty())
        {
            EXPECT_EQ(shown.front()->text(0).toStdString(), c.selectedAfter) << c.name;
        }
    }
}

TEST_F(SelectionOnDeletionOnScreenTest, ListsSelectNothingInPlaceOfASelectedItemDeletedAndTellNothing)
{
    struct Case
    {
        const char *name;
        int chosen;
        int deleted;
        // The line selected afterwards, -1 for none.
        int selectedAfter;
    };
    const Case cases[] = {
        {"the selected line", 1, 1, -1},
        {"the selected last line", 2, 2, -1},
        {"a line before the selected one", 2, 0, 1},
        {"a line after the selected one", 0, 1, 0},
    };
    auto *listWidget = dynamic_cast<QListWidget *>(holder.list->GetWidget());
    auto *reportWidget = dynamic_cast<QTreeWidget *>(holder.report->GetWidget());
    ASSERT_TRUE(listWidget && reportWidget);
    holder.report->InsertColumn(0, "Name", 120);
    for (const Case &c : cases)
    {
        holder.list->ClearList();
        holder.report->DeleteAllItems();
        for (const char *line : {"One", "Two", "Three"})
        {
            holder.list->AddString(line);
            holder.report->InsertItem(holder.report->GetItemCount(), line);
        }
        ASSERT_TRUE(ClickThroughServer(listWidget->viewport(),
                                       listWidget->visualItemRect(listWidget->item(c.chosen)).center()))
            << c.name;
        ASSERT_TRUE(RunUntil([&] { return holder.list->GetSelIndex() == c.chosen; })) << c.name;
        ASSERT_TRUE(ClickLine(reportWidget, c.chosen)) << c.name;
        ASSERT_TRUE(RunUntil([&] { return holder.report->GetSelIndex() == c.chosen; })) << c.name;
        holder.heard.clear();
        ASSERT_NE(holder.list->DeleteString(c.deleted), LB_ERR) << c.name;
        ASSERT_TRUE(holder.report->DeleteItem(c.deleted)) << c.name;
        EXPECT_TRUE(holder.heard.empty()) << c.name << ": " << holder.heard.front();
        EXPECT_EQ(holder.list->GetSelIndex(), c.selectedAfter) << c.name << " (list box)";
        EXPECT_EQ(listWidget->selectedItems().size(), c.selectedAfter < 0 ? 0 : 1) << c.name << " (list box)";
        EXPECT_EQ(holder.report->GetSelIndex(), c.selectedAfter) << c.name << " (list view)";
        EXPECT_EQ(reportWidget->selectedItems().size(), c.selectedAfter < 0 ? 0 : 1)
            << c.name << " (list view)";
        // The user's next choice is heard as ever.
        const int next = c.selectedAfter == 0 ? 1 : 0;
        holder.heard.clear();
        ASSERT_TRUE(ClickLine(reportWidget, next)) << c.name;
        EXPECT_TRUE(RunUntil([&] { return holder.report->GetSelIndex() == next && !holder.heard.empty(); }))
            << c.name << ": the list view's next choice";
    }
}
} // namespace
