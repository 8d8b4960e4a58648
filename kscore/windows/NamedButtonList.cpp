#include "kscore/windows/NamedButtonList.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/engine/OperatorWindows.h"
#include "kscore/lib/windows/Gadgets.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "platform/com/ComObject.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TextMetrics.h"
#include "platform/owl/WindowUpdate.h"
#include "zaf/interfaces/IAction.h"
#include "zaf/interfaces/IContainer.h"

#include <algorithm>

namespace {
constexpr int kButtonListChars = 50;
constexpr DWORD kButtonListNameWidth = 64;
const ORX::String kButtonListCaption("Kestrane");
const ORX::String kButtonListPrompt("Enter new name:");
} // namespace

// Repaints the list at every change of the container.
class NamedButtonList::Watcher final : public UnownedComObject<IContainerObserver>
{
public:
    explicit Watcher(NamedButtonList &list) : mList(list) {}
    HRESULT OnItemInserted(IContainer *, DWORD, IUnknown *) override { return Changed(); }
    HRESULT OnItemRemoved(IContainer *, DWORD, IUnknown *) override { return Changed(); }
    HRESULT OnReset(IContainer *) override { return Changed(); }
    HRESULT OnItemChanged(IContainer *, DWORD, DWORD) override { return Changed(); }

private:
    HRESULT Changed()
    {
        if (mList.IsCreated())
            mList.Invalidate();
        return S_OK;
    }
    NamedButtonList &mList;
};

// clang-format off
DEFINE_RESPONSE_TABLE1(NamedButtonList, TWindow)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

NamedButtonList::NamedButtonList(TWindow *parent, IKestraneDocument *show, IContainer *items)
    : TWindow(parent), mShow(show), mItems(items), mWatcher(std::make_unique<Watcher>(*this))
{
    const TEXTMETRIC metrics = GetFontTextMetrics(OWLUtil::GetStandardFont());
    mRowHeight = metrics.tmHeight + 10;
    mAverageCharWidth = metrics.tmAveCharWidth;
    if (mItems)
        mItems->AddObserver(mWatcher.get());
}

NamedButtonList::~NamedButtonList()
{
    if (mItems)
        mItems->RemoveObserver(mWatcher.get());
}

int NamedButtonList::GetCount() const
{
    DWORD count = 0;
    if (mItems)
        mItems->GetCount(&count);
    return static_cast<int>(count);
}

ORX::String NamedButtonList::NameAt(int row) const
{
    COMPtr<INameableObject> item;
    if (!mItems || row < 0 ||
        FAILED(mItems->GetItemAs(static_cast<DWORD>(row), INameableObject::iid, item.putVoid())) || !item)
        return {};
    IAutoORXString *name = item->GetName();
    return name ? ORX::String(*name) : ORX::String();
}

int NamedButtonList::GetButtonWidth() const
{
    const int width = IsCreated() ? GetClientRect().Width() : 0;
    return std::min(width, kButtonListChars * mAverageCharWidth);
}

TRect NamedButtonList::RowRect(int row) const
{
    return TRect(0, row * mRowHeight, GetButtonWidth(), (row + 1) * mRowHeight);
}

int NamedButtonList::RowFromPoint(const TPoint &point) const
{
    if (point.x < 0 || point.y < 0 || point.x >= GetButtonWidth())
        return -1;
    const int row = point.y / mRowHeight;
    return row < GetCount() ? row : -1;
}

bool NamedButtonList::EvEraseBkgnd(TDC &)
{
    return true;
}

void NamedButtonList::EvPaint()
{
    TPaintDC dc(*this);
    dc.FillRect(dc.GetPaintRect(), TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
    dc.SelectObject(*OWLUtil::GetStandardFont());
    const int count = GetCount();
    for (int row = 0; row < count; ++row)
        ThemeHandle::DrawButton(dc, row == mHeld ? 1 : 0, RowRect(row), NameAt(row));
}

void NamedButtonList::EvLButtonDown(UINT, const TPoint &point)
{
    mHeld = RowFromPoint(point);
    if (mHeld < 0)
        return;
    SetCapture(GetHandle());
    InvalidateRect(RowRect(mHeld), false);
}

void NamedButtonList::EvLButtonUp(UINT, const TPoint &point)
{
    if (mHeld < 0)
        return;
    const int row = std::exchange(mHeld, -1);
    ReleaseCapture();
    InvalidateRect(RowRect(row), false);
    // A button is pressed when the mouse comes up over it.
    if (RowFromPoint(point) == row)
        OnPressed(row);
}

void NamedButtonList::EvContextMenu(HWND, const TPoint &screenPoint)
{
    const int row = RowFromPoint(ScreenToClient(GetHandle(), screenPoint));
    if (row < 0 && !MenuBelowLastRow())
        return;
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kRename, ORX::String("&Rename"));
    menu.AppendMenu(MF_STRING, kDelete, ORX::String("&Delete"));
    const int chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screenPoint, GetHandle());
    if (row < 0)
        return;
    if (chosen == static_cast<int>(kRename))
        Rename(row);
    else if (chosen == static_cast<int>(kDelete))
        OnDelete(row);
}

void NamedButtonList::Rename(int row)
{
    COMPtr<IOperatorWindowSite> site = QueryAs<IOperatorWindowSite>(mShow.get());
    const OperatorWindowOpeners *openers = site ? site->GetWindowOpeners() : nullptr;
    COMPtr<INameableObject> item;
    if (!openers || !openers->textPrompt ||
        FAILED(mItems->GetItemAs(static_cast<DWORD>(row), INameableObject::iid, item.putVoid())) || !item)
        return;
    ORX::String name = NameAt(row);
    if (openers->textPrompt(GetHandle(), kButtonListCaption, kButtonListPrompt, name, kButtonListNameWidth) !=
        IDOK)
        return;
    // The action comes without a reference: the pointer takes the first.
    COMPtr<IAction> rename(item->MakeRenameAction(&name));
    if (rename)
        mShow->ExecuteAction(rename.get());
}
