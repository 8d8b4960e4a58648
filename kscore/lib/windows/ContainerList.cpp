/*
 * Mirrors a container in a list box, line n standing for the item at position n. The container's
 * notices arrive at the Observer, which passes them on while the list lives; each handler then
 * edits just the line concerned or, on a reset, reads the items again. The handlers do nothing
 * until the window exists, and SetupWindow then reads whatever the container holds. The mouse
 * handlers share mDragArmed, which a press sets and a release, a lost capture or the start of a
 * drag clears.
 */
#include "kscore/lib/windows/ContainerList.h"

#include "platform/com/ComObject.h"

#include <cmath>
#include <utility>

namespace {
// How far the mouse moves with the button down before a drag begins, in pixels.
constexpr int kDragDistance = 10;
} // namespace

// The list's face to its container; it outlives the list only as long as the container keeps it.
class ContainerList::Observer final : public ComObject<IContainerObserver>
{
public:
    explicit Observer(ContainerList *list) : mList(list) {}
    void Forget() { mList = nullptr; }

    HRESULT OnItemInserted(IContainer *, DWORD position, IUnknown *item) override
    {
        return mList ? mList->OnItemInserted(position, item) : S_OK;
    }
    HRESULT OnItemRemoved(IContainer *, DWORD position, IUnknown *) override
    {
        return mList ? mList->OnItemRemoved(position) : S_OK;
    }
    HRESULT OnReset(IContainer *) override
    {
        if (!mList)
            return S_OK;
        // Asked before OnReset, which clears the lines and the selection with them.
        const bool selected = mList->HasSelection();
        mList->OnReset();
        if (selected)
            mList->SelectionLost();
        return S_OK;
    }
    HRESULT OnItemChanged(IContainer *, DWORD position, DWORD) override
    {
        return mList ? mList->OnItemChanged(position) : S_OK;
    }

private:
    ContainerList *mList;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(ContainerList, TListBox)
    EV_WM_LBUTTONDOWN,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONUP,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

ContainerList::ContainerList(TWindow *parent, int resourceId, IContainer *container)
    : TListBox(parent, resourceId), mObserver(new Observer(this))
{
    // While the window is not made this only registers the observer; the lines wait for
    // SetupWindow, since ItemText belongs to the derived class, which is not constructed yet.
    SetContainer(container);
}

ContainerList::ContainerList(TWindow *parent, int id, int x, int y, int w, int h, IContainer *container)
    : TListBox(parent, id, x, y, w, h), mObserver(new Observer(this))
{
    SetContainer(container);
}

ContainerList::~ContainerList()
{
    // With no container, OnReset stops after clearing the lines, so it does not reach ItemText,
    // whose override has already gone with the derived part.
    SetContainer(nullptr);
    mObserver->Forget();
}

void ContainerList::SetContainer(IContainer *container)
{
    // Setting the same container again keeps the one registration and leaves the lines and their
    // selection alone.
    if (container == mContainer.get())
        return;
    if (mContainer)
        mContainer->RemoveObserver(mObserver.get());
    mContainer = container;
    if (mContainer)
        mContainer->AddObserver(mObserver.get());
    if (IsCreated())
        OnReset();
}

void ContainerList::SetupWindow()
{
    TListBox::SetupWindow();
    mInput = std::make_unique<InputForwarding>(*this);
    OnReset();
}

bool ContainerList::GetSelectedItem(IUnknown **out)
{
    int index = GetSelIndex();
    if (index < 0 || !mContainer)
        return false;
    mContainer->GetItem(static_cast<DWORD>(index), out);
    return true;
}

HRESULT ContainerList::OnItemInserted(DWORD position, IUnknown *item)
{
    if (!IsCreated())
        return S_OK;
    if (static_cast<int>(position) < GetCount())
        InsertString(ItemText(item), static_cast<int>(position));
    else
        AddString(ItemText(item));
    return S_OK;
}

HRESULT ContainerList::OnItemRemoved(DWORD position)
{
    if (!IsCreated())
        return S_OK;
    // Read before the line is deleted; afterwards the same index belongs to the item that
    // followed.
    const bool selected = GetSel(static_cast<int>(position));
    DeleteString(static_cast<int>(position));
    if (selected)
        SelectionLost();
    return S_OK;
}

bool ContainerList::HasSelection() const
{
    if (!IsCreated())
        return false;
    // Asking line by line works for single and multiple selection alike.
    for (int line = 0; line < GetCount(); ++line)
        if (GetSel(line))
            return true;
    return false;
}

void ContainerList::SelectionLost()
{
    // A list box sends no LBN_SELCHANGE for changes made by program, so the same message is made
    // up here.
    if (TWindow *parent = GetParent(); parent && IsCreated())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetId(), LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(GetHandle()));
}

HRESULT ContainerList::OnReset()
{
    if (!IsCreated())
        return S_OK;
    ClearList();
    if (!mContainer)
        return S_OK;
    COMPtr<IEnumUnknown> items;
    if (FAILED(mContainer->EnumItems(items.put())) || !items)
        return S_OK;
    // Anything but S_OK with one item ends the loop, so an enumerator that fails midway leaves the
    // lines read so far.
    for (;;)
    {
        COMPtr<IUnknown> item;
        ULONG fetched = 0;
        if (items->Next(1, item.put(), &fetched) != S_OK || fetched != 1)
            break;
        AddString(ItemText(item.get()));
    }
    return S_OK;
}

HRESULT ContainerList::OnItemChanged(DWORD position)
{
    if (!IsCreated() || !mContainer)
        return S_OK;
    COMPtr<IUnknown> item;
    mContainer->GetItem(position, item.put());
    ORX::String text = ItemText(item.get());
    int line = static_cast<int>(position);
    bool last = line == GetCount() - 1;
    // The line is made again; a selected line stays selected, so the user's choice survives the new text.
    const bool selected = GetSel(line);
    DeleteString(line);
    if (last)
        AddString(text);
    else
        InsertString(text, line);
    // A multiple-selection list box answers LB_ERR to setting a current line, and the line is then
    // selected through SetSel.
    if (selected && SetSelIndex(line) == LB_ERR)
        SetSel(line, true);
    return S_OK;
}

void ContainerList::EvLButtonDown(UINT, const TPoint &point)
{
    DefaultProcessing();
    if (!mDropSource)
        return;
    mDragArmed = true;
    mDragStart = point;
    // The capture keeps the moves coming when the mouse leaves the list before it has gone far
    // enough.
    SetCapture(GetHandle());
    if (TWindow *parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(GetId(), LBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(GetHandle()));
}

void ContainerList::EvMouseMove(UINT, const TPoint &point)
{
    DefaultProcessing();
    if (!mDragArmed)
        return;
    int dx = point.x - mDragStart.x;
    int dy = point.y - mDragStart.y;
    // The distance is cut to whole pixels first, so a drag needs at least 11: 8 across and 7 down
    // is 10.6, cut to 10, and waits; 8 and 8 is 11.3 and begins.
    if (static_cast<int>(std::sqrt(static_cast<double>(dx * dx + dy * dy))) <= kDragDistance)
        return;
    // Disarmed before anything can fail and before DoDragDrop runs its own mouse loop, so one
    // press tries at most one drag.
    mDragArmed = false;
    ReleaseCapture();
    COMPtr<IUnknown> item;
    if (!GetSelectedItem(item.put()) || !item)
        return;
    COMPtr<IDataObject> data;
    item->QueryInterface(IDataObject::iid, data.putVoid());
    if (!data)
        return;
    DWORD effect = DROPEFFECT_NONE;
    DoDragDrop(data.get(), mDropSource.get(), DROPEFFECT_MOVE, &effect);
}

void ContainerList::EvLButtonUp(UINT, const TPoint &)
{
    DefaultProcessing();
    // Only an armed press took the capture here, so only that gives it back. The flag is cleared
    // first because ReleaseCapture sends WM_CAPTURECHANGED to this window.
    if (std::exchange(mDragArmed, false))
        ReleaseCapture();
}

void ContainerList::EvCaptureChanged(HWND next)
{
    // Taking the capture while already holding it names this window as the next holder, which must
    // leave the drag armed.
    if (next != GetHandle())
        mDragArmed = false;
}
