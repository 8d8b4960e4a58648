/*
 * Adds items to a layered drawing or takes them out, as undoable steps. Each DoIt starts a fresh
 * record of what it really changed, and UndoIt walks that record backwards and clears it, so a
 * redo decides again from the drawing as it then stands.
 */
#include "kscore/model/DrawingItemActions.h"

AddDrawingItemAction::AddDrawingItemAction(CLayeredDrawing *drawing,
                                           const std::vector<COMPtr<IDrawingItem>> &items,
                                           const ORX::String &name)
    : ActionBase(name), mDrawing(drawing), mItems(items)
{
    SetDiagnosticName("AddDrawingItemAction");
}

AddDrawingItemAction::~AddDrawingItemAction() = default;

bool AddDrawingItemAction::DoIt()
{
    mAdded.clear();
    if (!mDrawing)
        return false;
    for (const COMPtr<IDrawingItem> &item : mItems)
    {
        // Also catches an item listed twice: the second time, the drawing already holds it.
        if (!item || mDrawing->IndexOfItem(item.get()) >= 0)
            continue;
        COMPtr<IUnknown> owner;
        item->GetOwner(owner.put());
        mDrawing->InsertItem(mDrawing->ItemCount(), item.get(), owner.get());
        mAdded.push_back(item);
    }
    return !mAdded.empty();
}

void AddDrawingItemAction::UndoIt()
{
    for (auto item = mAdded.rbegin(); item != mAdded.rend(); ++item)
        if (const LONG place = mDrawing->IndexOfItem(item->get()); place >= 0)
            mDrawing->RemoveItemAt(static_cast<std::size_t>(place));
    mAdded.clear();
}

DelDrawingItemAction::DelDrawingItemAction(CLayeredDrawing *drawing,
                                           const std::vector<COMPtr<IDrawingItem>> &items)
    : ActionBase("Remove drawing item"), mDrawing(drawing), mItems(items)
{
    SetDiagnosticName("DelDrawingItemAction");
}

DelDrawingItemAction::~DelDrawingItemAction() = default;

bool DelDrawingItemAction::DoIt()
{
    mRemoved.clear();
    if (!mDrawing)
        return false;
    for (const COMPtr<IDrawingItem> &item : mItems)
    {
        const LONG place = mDrawing->IndexOfItem(item.get());
        if (place < 0)
            continue;
        // The owner first: once the item is out, the drawing no longer knows what the show file gave it.
        COMPtr<IUnknown> owner = mDrawing->OwnerOf(item.get());
        mDrawing->RemoveItemAt(static_cast<std::size_t>(place));
        // The place is the one at the moment of removal. Taking out neighbours at 2 and 3 records
        // 2 both times; undo inserts the second at 2, then the first at 2, which pushes the second
        // back to 3.
        mRemoved.push_back({item, owner, static_cast<std::size_t>(place)});
    }
    return !mRemoved.empty();
}

void DelDrawingItemAction::UndoIt()
{
    for (auto removed = mRemoved.rbegin(); removed != mRemoved.rend(); ++removed)
        mDrawing->InsertItem(removed->place, removed->item.get(), removed->owner.get());
    mRemoved.clear();
}
