/*
 * Keeps grouped items in an inner drawing whose origin is the box's first corner, so only the
 * group's own two points carry its place on the plan.
 */
#include "kscore/plan/model/GroupItem.h"

GroupItem::GroupItem(const DrawingItemContainer &items) : G6DrawingItem(true), mContents(items)
{
    // The extent has to be read before the shift: with its top-left corner at (2, 7), the box
    // starts there and every item moves by (-2, -7).
    const WorldRect r = mContents.GetExtent();
    mPoints = {Point{r.left, r.top}, Point{r.right, r.bottom}};
    mContents.OffsetAllItems({-r.left, -r.top});
    for (const COMPtr<DrawingItem> &item : mContents.Items())
        item->Deselect(true);
}

COMPtr<DrawingItem> GroupItem::Clone() const
{
    return COMPtr<DrawingItem>(new GroupItem(*this));
}

DrawingItem *GroupItem::HitTest(Point point, double, bool)
{
    return GetBounds().Contains(point) ? this : nullptr;
}

HRESULT GroupItem::Load(IBinInStream *stream)
{
    if (!stream)
        return E_POINTER;
    DWORD version = 0;
    HRESULT hr = ReadRecordVersion(stream, kVersion, &version);
    if (FAILED(hr))
        return hr;
    hr = LoadRecord(stream);
    if (FAILED(hr))
        return hr;
    return mContents.Load(stream);
}

HRESULT GroupItem::Save(IBinOutStream *stream)
{
    if (!stream)
        return E_POINTER;
    HRESULT hr = stream->WriteUInt32(kVersion);
    if (SUCCEEDED(hr))
        hr = SaveRecord(stream);
    if (SUCCEEDED(hr))
        hr = mContents.Save(stream);
    return hr;
}
