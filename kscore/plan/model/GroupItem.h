#pragma once
// Several items bound into one: they live in a drawing of the group's own, their points relative to the
// group's first corner, and move, select, store and delete as one item. Resizing the group's box leaves
// the grouped items as they are (they follow the first corner).
//
// Record: u32 version (1), the item record (the box), the drawing record of the grouped items.

#include "kscore/plan/model/Drawing.h"
#include "kscore/plan/model/TwoPointItems.h"

class GroupItem : public G6DrawingItem
{
public:
    static constexpr WORD kClassNumber = 4;
    static constexpr DWORD kVersion = 1;
    GroupItem() : G6DrawingItem(true) {}
    // Groups the items: the box is their extent, and they are kept relative to its top-left corner,
    // deselected.
    explicit GroupItem(const DrawingItemContainer &items);
    // The copy holds copies of the grouped items.
    COMPtr<DrawingItem> Clone() const override;
    WORD ClassNumber() const override { return kClassNumber; }
    // Anywhere in its box.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    Drawing &Contents() { return mContents; }
    const Drawing &Contents() const { return mContents; }
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

protected:
    GroupItem(const GroupItem &) = default;

private:
    Drawing mContents;
};
