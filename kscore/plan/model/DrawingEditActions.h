#pragma once
// The undoable edits of a drawing: items added and removed, moved, turned towards a point, and their text
// size changed, each a named action for the show's undo history, and the makers that build them for the
// drawing's selection. An action holds its drawing uncounted: the show ends its undo history before its
// plan.

#include "kscore/plan/model/Drawing.h"
#include "zaf/client/ActionBase.h"

// Adds the items at the end of the drawing on its active layer, or on the layer given whatever layer is
// active; an item the drawing holds already stays where it is. Undo takes out the items it added. Nothing
// done (false) when it added none. Doing, undoing and redoing take time in step with the drawing's items
// and the items added, so a drawing of many thousand lines comes in (and goes out) as one quick step.
// The add and remove actions may keep the drawing's own counted object (the show's plan) for their life,
// so that one the show's undo history still holds when the show has let its plan go changes only that
// drawing.
class PlanAddItemsAction final : public ActionBase
{
public:
    PlanAddItemsAction(Drawing *drawing, DrawingItemContainer items,
                       const ORX::String &name = ORX::String("Add Drawing Item"), IUnknown *keep = nullptr,
                       DWORD layer = DrawingItem::kNoLayer);

protected:
    ~PlanAddItemsAction() override = default;
    bool DoIt() override;
    void UndoIt() override;

private:
    Drawing *mDrawing;
    COMPtr<IUnknown> mKeep;
    DrawingItemContainer mItems;
    DrawingItemContainer mAdded;
    DWORD mLayer;
};

// "Remove drawing item": takes the items out; undo puts each back at its own place in the list, on its
// own layer. Items the drawing does not hold are skipped; nothing done (false) when it held none.
class PlanRemoveItemsAction final : public ActionBase
{
public:
    PlanRemoveItemsAction(Drawing *drawing, DrawingItemContainer items, IUnknown *keep = nullptr);

protected:
    ~PlanRemoveItemsAction() override = default;
    bool DoIt() override;
    void UndoIt() override;

private:
    Drawing *mDrawing;
    COMPtr<IUnknown> mKeep;
    DrawingItemContainer mItems;
    // With the places they held, first place first: put back in that order, each lands where it was.
    Drawing::PlacedItems mRemoved;
};

// "Move items": each item to its new position; undo to the position it had when the action was made.
class MoveItemsAction final : public ActionBase
{
public:
    MoveItemsAction(Drawing *drawing, DrawingItemContainer items, std::vector<Point> positions);

protected:
    ~MoveItemsAction() override = default;
    bool DoIt() override;
    void UndoIt() override;

private:
    Drawing *mDrawing;
    DrawingItemContainer mItems;
    std::vector<Point> mNew;
    std::vector<Point> mOld;
};

// "Point items": each item's direction a quarter turn clockwise from the way to the target.
class PointItemsAction final : public ActionBase
{
public:
    PointItemsAction(Drawing *drawing, DrawingItemContainer items, Point target);

protected:
    ~PointItemsAction() override = default;
    bool DoIt() override;
    void UndoIt() override;

private:
    Drawing *mDrawing;
    DrawingItemContainer mItems;
    std::vector<Point> mOld;
    Point mTarget;
};

// "Change Text Size": items without a text size are left as they are.
class SetItemTextSizeAction final : public ActionBase
{
public:
    SetItemTextSizeAction(Drawing *drawing, DrawingItemContainer items, double size);

protected:
    ~SetItemTextSizeAction() override = default;
    bool DoIt() override;
    void UndoIt() override;

private:
    Drawing *mDrawing;
    DrawingItemContainer mItems;
    // -1 for an item without a text size.
    std::vector<double> mOld;
    double mNew;
};

// The makers, over the drawing's selection; each answers the action unexecuted, with no reference taken.
// Align and spread answer null for an empty selection.
// "Add drawing item": on the active layer, or on the layer given.
ActionBase *MakeAddItemAction(Drawing &drawing, DrawingItem *item, DWORD layer = DrawingItem::kNoLayer);
ActionBase *MakeMoveSelectionByAction(Drawing &drawing, Point offset);
ActionBase *MakeMoveSelectionToAction(Drawing &drawing, Point target);
ActionBase *MakeAlignRowAction(Drawing &drawing);
ActionBase *MakeAlignColumnAction(Drawing &drawing);
// The first item stays; each next one goes right of the one before by its own width, on the first's y.
ActionBase *MakeSpreadAction(Drawing &drawing);
ActionBase *MakePointSelectionAction(Drawing &drawing, Point target);
ActionBase *MakeTextSizeAction(Drawing &drawing, double size);
