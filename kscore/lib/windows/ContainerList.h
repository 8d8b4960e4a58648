#pragma once
// A list box that shows the items of a framework container and keeps in step with it by observing it. When
// a selected item leaves the container (or the container's items are read anew) its line goes unselected
// and the parent hears LBN_SELCHANGE, so that nothing goes on showing the item as the one chosen.
// With a drop source set, dragging an item more than 10 pixels starts a drag of the item's data object; a
// press that loses the mouse first (a menu or dialog opens) starts none.
// Each concrete list says what text an item shows.

#include "platform/com/COMPtr.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/InputForwarding.h"
#include "platform/owl/TListBox.h"
#include "zaf/interfaces/IContainer.h"

#include <memory>

class ContainerList : public TListBox
{
public:
    ContainerList(TWindow *parent, int resourceId, IContainer *container);
    ContainerList(TWindow *parent, int id, int x, int y, int w, int h, IContainer *container);
    ~ContainerList() override;

    // Observes the container from now on (none: nothing) and shows its items once the list exists.
    void SetContainer(IContainer *container);
    IContainer *GetContainer() const { return mContainer.get(); }
    void SetDropSource(IDropSource *source) { mDropSource = source; }
    // The container's item at the selected line; false without a selection.
    bool GetSelectedItem(IUnknown **out);

    // The text the list shows for an item.
    virtual ORX::String ItemText(IUnknown *item) = 0;

    // Whether a line is selected.
    bool HasSelection() const;
    // The selection lost a line the list did not choose to let go: the parent hears of it as of a choice.
    void SelectionLost();

    // The container's notices.
    HRESULT OnItemInserted(DWORD position, IUnknown *item);
    HRESULT OnItemRemoved(DWORD position);
    HRESULT OnReset();
    HRESULT OnItemChanged(DWORD position);

    DECLARE_RESPONSE_TABLE(ContainerList);

protected:
    void SetupWindow() override;
    void EvLButtonDown(UINT modKeys, const TPoint &point);
    void EvMouseMove(UINT modKeys, const TPoint &point);
    void EvLButtonUp(UINT modKeys, const TPoint &point);
    void EvCaptureChanged(HWND next);

private:
    class Observer;

    COMPtr<Observer> mObserver;
    COMPtr<IContainer> mContainer;
    COMPtr<IDropSource> mDropSource;
    std::unique_ptr<InputForwarding> mInput;
    bool mDragArmed = false;
    TPoint mDragStart;
};

// A container list whose items show through one interface of theirs (null when an item lacks it).
template <class I> class TypedContainerList : public ContainerList
{
public:
    using ContainerList::ContainerList;

    virtual ORX::String TypedItemText(I *item) = 0;
    ORX::String ItemText(IUnknown *item) override
    {
        COMPtr<I> typed;
        if (item)
            item->QueryInterface(I::iid, typed.putVoid());
        return TypedItemText(typed.get());
    }
};
