#pragma once
// A column of push buttons, one per item of a container of named objects, labelled with the items' names
// and following every insertion, removal and change of the container. A press and release on one button
// presses it; a right click asks for its menu, which "&Rename" and "&Delete" the item. The buttons are as
// wide as the window up to 50 average characters. What a press does and how an item is deleted is the
// derived window's. GUI thread.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"

#include <memory>

struct IContainer;
struct IKestraneDocument;
class TDC;

class NamedButtonList : public TWindow
{
public:
    static constexpr UINT kRename = 1;
    static constexpr UINT kDelete = 2;

    NamedButtonList(TWindow *parent, IKestraneDocument *show, IContainer *items);
    ~NamedButtonList() override;

    int GetRowHeight() const { return mRowHeight; }
    int GetButtonWidth() const;
    // The row's button in client coordinates.
    TRect RowRect(int row) const;
    // The row of the button under a client point, -1 below the last one.
    int RowFromPoint(const TPoint &point) const;
    int GetCount() const;
    // The item's name, empty for a row without one.
    ORX::String NameAt(int row) const;

    void EvPaint();
    bool EvEraseBkgnd(TDC &dc);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvContextMenu(HWND window, const TPoint &screenPoint);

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
    class Watcher;

    // Asks the show's text prompt for a new name and renames the item as one undo step.
    void Rename(int row);

    COMPtr<IKestraneDocument> mShow;
    COMPtr<IContainer> mItems;
    std::unique_ptr<Watcher> mWatcher;
    int mRowHeight;
    int mAverageCharWidth;
    // The row whose button is held down by the mouse, -1 for none.
    int mHeld = -1;
};
