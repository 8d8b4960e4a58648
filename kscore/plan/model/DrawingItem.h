#pragma once
// The base of every item of the plan: its points, owner, layer, colour, item class and flags, the items
// attached to it (drawn, moved and re-layered with it, their points relative to it), its grips, and the
// item record that every item but the polyline writes into the show file.
//
// Item record: u32 version (4), u32 point count (absent in version 1: two points), the points (double x,
// double y), then from version 3 u8 locked, u8 hidden, u32 reserved (1), u32 layer, and from version 4
// the u16 item-class index. A count larger than the item holds, or a class index past the plan's 16 (other
// than none), refuses the record.

#include "kscore/model/IDrawingItem.h"
#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "zaf/interfaces/IBinStream.h"
#include "zaf/interfaces/IPersistObject.h"

#include <vector>

// The family whose dynamic id category is the high word of the persistence ids of the plan's drawings and
// items.
inline constexpr GUID kDrawingIdFamily = MakeGuid("{75F251D0-82F2-11D3-9202-54CEED000000}");

class DrawingItem;
using DrawingItemContainer = std::vector<COMPtr<DrawingItem>>;

class DrawingItem : public ComObject<IDrawingItem, IPersistObject>
{
public:
    static constexpr DWORD kNoLayer = 0xFFFFFFFF;
    static constexpr WORD kNoClass = 0xFFFF;
    // The item classes a plan has; an item's index is one of them or none.
    static constexpr WORD kItemClasses = 16;
    static constexpr DWORD kRecordVersion = 4;

    // A new copy; see the copy constructor for what it takes.
    virtual COMPtr<DrawingItem> Clone() const = 0;
    // The class number of the item's persistence id.
    virtual WORD ClassNumber() const = 0;

    // Moves the item so that its first point lands on the point (less the anchor's position).
    virtual void MoveTo(Point point);
    // The first point plus the anchor's position.
    virtual Point Position() const;
    // In the item's own coordinates (relative to the anchor when anchored).
    virtual WorldRect GetBounds() const = 0;
    // The item hit (itself or, with includeAttached, an attached item) or null.
    virtual DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) = 0;
    virtual void SetSelected(bool selected) { mSelected = selected; }
    bool IsSelected() const { return mSelected; }

    std::size_t PointCount() const { return mPoints.size(); }
    const std::vector<Point> &Points() const { return mPoints; }
    std::vector<Point> &PointsMutable() { return mPoints; }
    virtual Point GetFirstPoint() const { return mPoints.empty() ? Point{} : mPoints[0]; }

    // The item's text size, or null when it has none.
    virtual double *GetTextSize() { return nullptr; }
    virtual void SetTextSize(double) {}
    // The item's snap point nearest to the point when nearer than the tolerance.
    virtual bool SnapPoint(Point, double, Point *) const { return false; }
    virtual void Rotate(double) {}
    virtual void SetDirection(Point) {}
    virtual Point GetDirection() const { return {}; }

    // The grip under the point for a hit tolerance s; false with index -1 when none is.
    virtual bool FindHandle(Point point, double s, int *index);
    virtual void DragHandle(Point point, int index) { SetHandle(index, point); }
    virtual int HandleCount() const = 0;
    virtual bool GetHandle(int index, Grip *grip) const = 0;
    virtual void SetHandle(int index, Point point) = 0;

    virtual bool CanRotate() const { return false; }
    virtual void BeginRotate() {}
    virtual bool IsRotating() const { return false; }
    virtual void EndRotate() {}
    // Whether the item shows live data (the drawing keeps those in a list of its own).
    virtual bool IsLive() const { return false; }
    virtual void MoveToLayer(DWORD layer) { SetLayer(layer); }
    void SetLayer(DWORD layer) { mLayer = layer; }
    DWORD Layer() const { return mLayer; }
    IUnknown *OwnerPtr() const { return mOwner; }
    // The item holds a reference on its owner.
    virtual void SetOwner(IUnknown *owner) { setOwner(owner, true); }
    // The item's bounds and those of its attached items.
    virtual std::vector<WorldRect> GetInvalidRects() const;
    virtual bool IsVisible() const { return !mHidden; }
    // After the points were transformed.
    virtual void OnGeometryChanged() {}

    DWORD Colour() const { return mColour; }
    bool ColourByLayer() const { return mColourByLayer; }
    void SetColour(DWORD argb, bool byLayer)
    {
        mColour = argb;
        mColourByLayer = byLayer;
    }
    WORD ItemClass() const { return mItemClass; }
    void SetItemClass(WORD index) { mItemClass = index; }
    bool IsLocked() const { return mLocked; }
    void SetLocked(bool locked) { mLocked = locked; }
    bool IsHidden() const { return mHidden; }
    void SetHidden(bool hidden) { mHidden = hidden; }

    // Attached items.
    void AddAttached(DrawingItem *item);
    // Lets go of every attached item.
    void ClearAttached();
    const DrawingItemContainer &Attached() const { return mAttached; }
    std::size_t AttachedCount() const { return mAttached.size(); }
    bool AnyAttachedSelected() const;
    void SetLayerOfAttached(DWORD layer);
    // Each attached item's position turned about this item's position.
    void RotateAttachedAbout(double radians);
    DrawingItem *HitTestAttached(Point point, double tolerance);
    DrawingItem *Anchor() const { return mAnchor; }
    // The item's bounds united with those of its attached items (kept as the cached bounds).
    WorldRect UpdateTotalBounds();
    // Clears selected, and with recursive that of every attached item too.
    void Deselect(bool recursive);
    // Every point turned about (0, 0).
    void RotatePoints(double radians);
    // The item when it is live, then its attached items, recursively.
    void CollectLive(DrawingItemContainer &out);
    void RemoveLive(DrawingItemContainer &from);
    // The item when selected, then each selected attached item (one level).
    void CollectSelected(DrawingItemContainer &out);

    // IDrawingItem
    HRESULT GetOwner(IUnknown **out) override;
    HRESULT GetPosition(double *x, double *y) override;
    HRESULT MoveTo(double x, double y) override;
    // IPersistObject: the item record; classes with fields of their own add them.
    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;
    HRESULT GetClassId(ClassId *id) override;

    // The angle of the direction in degrees, and setting it from degrees.
    double GetAngle() const;
    void SetAngle(double degrees);

    // The common record alone; a version above maxVersion (or 0) is refused before anything changes.
    HRESULT LoadRecord(IBinInStream *stream, DWORD maxVersion = kRecordVersion, DWORD *versionRead = nullptr);
    HRESULT SaveRecord(IBinOutStream *stream, DWORD version = kRecordVersion) const;
    // The most points a record of an item with a growing point list may give.
    static constexpr DWORD kMaxPoints = 1u << 20;

protected:
    explicit DrawingItem(std::size_t points);
    // Takes the owner, the anchor, the spare byte, the selected, locked and hidden flags and the item
    // class of the source; the layer becomes none, the colour black by layer. The copy holds copies of
    // the source's attached items, anchored to it, so editing the copy leaves the source as it was.
    DrawingItem(const DrawingItem &source);
    ~DrawingItem() override = default;
    // Whether the item's point list takes the count of its record (a polyline) instead of a fixed one.
    virtual bool GrowsPoints() const { return false; }
    // An owner that holds the item itself, and tells the item when it lets go of it, is kept without a
    // reference: references both ways would keep both alive for ever. A copy of the item is not held by
    // the owner and counts it again.
    void setOwner(IUnknown *owner, bool counted);

    std::vector<Point> mPoints;

private:
    IUnknown *mOwner = nullptr;
    // The reference on the owner; null when the owner is kept without one.
    COMPtr<IUnknown> mCountedOwner;
    DrawingItem *mAnchor = nullptr;
    DrawingItemContainer mAttached;
    DWORD mLayer = kNoLayer;
    DWORD mColour = 0xFF000000;
    bool mColourByLayer = true;
    WORD mItemClass = kNoClass;
    std::uint8_t mSpare = 0;
    bool mSelected = false;
    bool mLocked = false;
    bool mHidden = false;
    bool mCachedBoundsValid = false;
    WorldRect mCachedBounds;
};

// Reads a record's u32 version into *version: E_FAIL for 0 or one above maxVersion (a record newer than
// this program knows), and nothing more is read.
HRESULT ReadRecordVersion(IBinInStream *stream, DWORD maxVersion, DWORD *version);

// The bounds of a handle list, united; the rectangle is left as it is for an empty list.
void UnionOfItems(const DrawingItemContainer &items, WorldRect &rect);
// The items whose item-class index is the one given.
DrawingItemContainer ItemsOfClass(const DrawingItemContainer &items, WORD index);
// The item behind an IDrawingItem, or null for an object that is not one of the plan's items.
DrawingItem *AsDrawingItem(IUnknown *object);
