#pragma once
// A grid of one column of push buttons, one per item of a container of named objects, labelled with the
// items' names under the column's heading and following every insertion, removal and change of the
// container. A click on a button presses it; a right click asks for the grid's menu, which "&Rename"s the
// item through the show's rename prompt and "&Delete"s it. The column is as wide as the window's cells up to
// 50 average characters of the grid's font, and the user may resize it by its heading. What a press does and
// how an item is deleted is the derived window's. GUI thread.

#include "latticor/Latticor.h"
#include "platform/com/COMPtr.h"

struct IContainer;
struct IKestraneDocument;

class NamedButtonList : public NKGrid::Latticor
{
public:
    static constexpr UINT kRename = 1;
    static constexpr UINT kDelete = 2;
    // The id of the one column.
    static constexpr int kNameColumn = 0;
    // Rows dropped between or onto rows, no row-number pane, flat.
    static constexpr int kGridFlags =
        NKGrid::GridInsertLine | NKGrid::GridRowReplace | NKGrid::GridNoRowNumbers | NKGrid::GridFlat;
    static constexpr int kColumnChars = 50;

    // The items are the show's named collection of that object type.
    NamedButtonList(TWindow *parent, IKestraneDocument *show, IContainer *items, LONG objectType,
                    const char *heading);
    ~NamedButtonList() override;

    int GetButtonWidth() const;
    // The row's button in the cell pane's client coordinates.
    TRect RowRect(int row) const;
    int GetCount() const;
    // The item's name, empty for a row without one.
    ORX::String NameAt(int row) const;

    // The button cell's editor was pressed on the row.
    void OnControlNotify(int notifyCode, int column, int row) override;
    void OnContextMenu(int column, int row, const TPoint &point) override;
    // A double click presses nothing more than its clicks did.
    void OnRowDoubleClick(int) override {}
    void OnCellDblClick(int, int, const TPoint &) override {}

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(NamedButtonList);

protected:
    // The button of the row was pressed.
    virtual void OnPressed(int row) = 0;
    // The menu's "&Delete" on the row.
    virtual void OnDelete(int row) = 0;
    // Whether a right click below the last button still shows the menu (whose items then do nothing).
    virtual bool MenuBelowLastRow() const { return false; }
    IKestraneDocument *Show() const { return mShow.get(); }
    IContainer *Items() const { return mItems.get(); }

private:
    // The show's rename of the item: its prompt, a used name refused, one undo step.
    void Rename(int row);

    COMPtr<IKestraneDocument> mShow;
    COMPtr<IContainer> mItems;
    LONG mObjectType;
};
