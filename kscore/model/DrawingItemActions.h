#pragma once
// The undoable changes of which items the lighting plan's drawing holds: items added with their owners,
// and items taken out. Each keeps the drawing with a reference, so an action the undo history still holds
// after the show let its drawing go changes only that drawing.

#include "kscore/model/LayeredDrawing.h"
#include "zaf/client/ActionBase.h"

#include <vector>

// Adds the items at the end of the drawing, each with its own owner (IDrawingItem::GetOwner); an item the
// drawing holds already is left where it is. Undo takes out the items it added. False, nothing done, when
// it added none.
class AddDrawingItemAction final : public ActionBase
{
public:
    AddDrawingItemAction(CLayeredDrawing *drawing, const std::vector<COMPtr<IDrawingItem>> &items,
                         const ORX::String &name = ORX::String("Add drawing items"));

protected:
    ~AddDrawingItemAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    COMPtr<CLayeredDrawing> mDrawing;
    std::vector<COMPtr<IDrawingItem>> mItems;
    std::vector<COMPtr<IDrawingItem>> mAdded;
};

// "Remove drawing item": takes the items out of the drawing; undo puts each back at its own place with its
// own owner. Items the drawing does not hold are skipped. False, nothing done, when it held none of them.
class DelDrawingItemAction final : public ActionBase
{
public:
    DelDrawingItemAction(CLayeredDrawing *drawing, const std::vector<COMPtr<IDrawingItem>> &items);

protected:
    ~DelDrawingItemAction() override;
    bool DoIt() override;
    void UndoIt() override;

private:
    struct Removed
    {
        COMPtr<IDrawingItem> item;
        COMPtr<IUnknown> owner;
        std::size_t place;
    };

    COMPtr<CLayeredDrawing> mDrawing;
    std::vector<COMPtr<IDrawingItem>> mItems;
    // In the order they went; put back last first, so every place is right again when it is used.
    std::vector<Removed> mRemoved;
};
