#pragma once
// A drawing: the ordered items of a plan, a symbol or a group (later items are drawn over earlier ones),
// in metres with y upwards, with an origin for the coordinates shown, an optional reference point (a
// symbol's insertion point), a cached extent, a plot scale and the observers told of every change.
//
// Record: u32 version (2), the reference point (16 raw bytes), u8 reference point set, u8 reserved, u32
// item count, per item the item as a shared object and, with a pointer streamer, its owner's reference;
// then (version 2) the scale (u16 version 1, u16 kind, double value).

#include "kscore/model/IDrawingObjPtrStreamer.h"
#include "kscore/plan/model/DrawingItem.h"
#include "kscore/plan/model/DrawingObserver.h"
#include "platform/OrxString.h"

class Drawing
{
public:
    static constexpr DWORD kVersion = 2;
    // The most items a record may give.
    static constexpr DWORD kMaxItems = 1u << 20;

    Drawing() = default;
    // Over the given items.
    explicit Drawing(DrawingItemContainer items);
    // A copy holding copies of the items (so that changing one drawing leaves the other as it was); the
    // observers are not copied.
    Drawing(const Drawing &source);
    Drawing &operator=(const Drawing &) = delete;
    virtual ~Drawing() = default;

    // The items.
    const DrawingItemContainer &Items() const { return mItems; }
    const DrawingItemContainer &LiveItems() const { return mLive; }
    // The item takes the active layer; the extent widens; the item's area is repainted; with notify the
    // interface observers hear ItemAdded.
    void AddItem(DrawingItem *item, bool notify);
    // False, nothing told, when the drawing does not hold the item.
    bool RemoveItem(DrawingItem *item, bool notify);
    // Appends those of the items that the drawing does not hold yet (each once, null ones skipped), in their
    // order, on the layer given or, for kNoLayer, on the active layer; one area change for the lot. The
    // items added. Time grows with the drawing's items and the items given, never with their product.
    DrawingItemContainer AddItems(const DrawingItemContainer &items, DWORD layer, bool notify);
    // Takes out those of the items that the drawing holds, in one pass; one area change for the lot, the
    // union of their bounds. The items taken out with the places they held, first place first.
    using PlacedItems = std::vector<std::pair<std::size_t, COMPtr<DrawingItem>>>;
    PlacedItems RemoveItems(const DrawingItemContainer &items, bool notify);
    // Puts items back at the places they held (first place first, as RemoveItems answers them), on their
    // own layers, in one pass; one area change for the lot.
    void InsertItems(const PlacedItems &placed, bool notify);
    // Puts the item back at a place of the list (at the end past it), on its own layer.
    void InsertItem(std::size_t place, DrawingItem *item, bool notify);
    bool ContainsItem(DrawingItem *item) const { return IndexOf(item) >= 0; }
    int IndexOf(const DrawingItem *item) const;
    // The first item whose owner is that very object (whichever of its faces is given); null for none.
    DrawingItem *FindItemByOwner(IUnknown *owner) const;
    // For each owner in its order, its items in list order; a null owner finds nothing.
    DrawingItemContainer FindItemsByOwners(const std::vector<IUnknown *> &owners) const;

    // Layers.
    DWORD GetActiveLayer() const { return mActiveLayer; }
    void SetActiveLayer(DWORD layer) { mActiveLayer = layer; }
    virtual bool IsLayerReadOnly(DWORD) const { return false; }
    bool IsLayerEditable(DWORD layer) const { return !IsLayerReadOnly(layer); }
    bool IsActiveLayerEditable() const { return IsLayerEditable(mActiveLayer); }
    virtual bool IsItemEditable(const DrawingItem &) const { return true; }
    bool IsItemOnReadOnlyLayer(const DrawingItem &item) const { return IsLayerReadOnly(item.Layer()); }

    Point Origin() const { return mOrigin; }
    void SetOrigin(Point origin) { mOrigin = origin; }
    Point ReferencePoint() const { return mReference; }
    bool IsReferencePointSet() const { return mReferenceSet; }
    void SetReferencePoint(Point p)
    {
        mReference = p;
        mReferenceSet = true;
    }
    void ClearReferencePoint() { mReferenceSet = false; }
    DrawingScale GetScale() const { return mScale; }
    void SetScale(const DrawingScale &scale) { mScale = scale; }
    // The union of the items' bounds; unchanged when there are no items.
    WorldRect GetExtent();
    virtual std::pair<double, double> GetPageSize() const { return {0.21, 0.297}; }

    // Selection. A hit tolerance t is twice the three-pixel size of the canvas in drawing units.
    DrawingItemContainer GetSelection() const;
    DrawingItemContainer GetSelectedTopLevel() const;
    // All zero when nothing is selected.
    WorldRect GetSelectionBounds() const;
    bool AnySelected() const;
    // The selected top-level items and the selected attached items.
    std::size_t CountSelected() const;
    // Selects every editable item hit (several when items overlap); deselects nothing.
    void SelectAt(Point point, double t);
    // Selects every editable item whose bounds the rectangle holds.
    void SelectInRect(const WorldRect &rect);
    void SelectAll();
    void DeselectAll();
    // Takes out every selected top-level item, without undo.
    void DeleteSelected();
    DrawingItem *FindItemAt(Point point, double t, bool includeAttached);
    DrawingItem *FindSelectedItemAt(Point point, double t);
    // The nearest snap point of the items (or the coordinate origin) nearer than the tolerance; the items
    // passed over offer none.
    bool SnapToItems(Point point, double tolerance, Point *out,
                     const DrawingItemContainer &passedOver = {}) const;

    // Edits that the undoable actions make.
    void SetItemPositions(const DrawingItemContainer &items, const std::vector<Point> &positions);
    void ApplyDirections(const DrawingItemContainer &items, const std::vector<Point> &directions);
    void SetItemTextSizes(const DrawingItemContainer &items, const std::vector<double> &sizes);
    void OffsetAllItems(Point d);
    // Makes the reference point (or the extent's centre) the drawing's (0, 0).
    void MoveToReference();
    void RotateAll(double radians);
    void EndRotateAll();

    // Observers, told in list order.
    void AddDrawingObserver(DrawingObserver *observer) { mObservers.push_back(observer); }
    bool RemoveDrawingObserver(DrawingObserver *observer);
    void AddObserver(IDrawingObserver *observer) { mInterfaceObservers.emplace_back(observer); }
    HRESULT RemoveObserver(IDrawingObserver *observer);
    void NotifyItemChanged(const DrawingItem &item);
    void NotifyItemsChanged(const DrawingItemContainer &items);
    void NotifyAreasChanged(const std::vector<WorldRect> &areas);
    void NotifyRedraw();
    void NotifyPointChanged(Point point, std::int32_t pixels);
    void NotifySelectionChanged();
    void BeginUpdate();
    void EndUpdate();

    // Coordinate texts relative to the origin.
    ORX::String FormatX(double x) const;
    ORX::String FormatY(double y) const;
    static ORX::String FormatLength(double v);
    static ORX::String FormatAngle(double radians);

    // Persistence: the owners of the items go through the streamer, when there is one.
    void SetPtrStreamer(IDrawingObjPtrStreamer *streamer) { mStreamer = streamer; }
    IDrawingObjPtrStreamer *PtrStreamer() const { return mStreamer.get(); }
    // Reads a drawing record: the items read join those held. A newer version answers E_FAIL.
    virtual HRESULT Load(IBinInStream *stream);
    virtual HRESULT Save(IBinOutStream *stream) const;

protected:
    void Reset();
    // Copies of the source's items in place of this drawing's, with its origin and reference point; the
    // observers are not told.
    void AssignFrom(const Drawing &source);

private:
    void notifyArea(const WorldRect &area);
    void itemAdded(DrawingItem *item);
    void itemRemoved(DrawingItem *item);

    std::vector<DrawingObserver *> mObservers;
    std::vector<COMPtr<IDrawingObserver>> mInterfaceObservers;
    DWORD mActiveLayer = DrawingItem::kNoLayer;
    Point mOrigin;
    Point mReference;
    bool mReferenceSet = false;
    bool mReserved = false;
    COMPtr<IDrawingObjPtrStreamer> mStreamer;
    DrawingItemContainer mItems;
    DrawingItemContainer mLive;
    WorldRect mExtent;
    bool mExtentValid = false;
    DWORD mUpdateDepth = 0;
    DrawingScale mScale;
};
