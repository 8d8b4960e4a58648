#pragma once
// An item that shows another drawing (a symbol) at its point, turned to its direction: the base of the
// plan's fixture symbols. The symbol is shared, not copied: every item of a fixture type shows the type's
// one symbol. Unless the symbol has its reference point set, the symbol's centre sits on the item's point.
// In rotate mode the item has one grip, at 0.22 along its direction, that turns it; otherwise the eight
// grips of its box.
//
// Record: u32 version (2), the item record, the symbol offset (two doubles, raw), the symbol as a shared
// object, then (version 2) the direction (two doubles, raw).

#include "kscore/model/IDrawing.h"
#include "kscore/plan/model/DrawingItem.h"

class ReferencedItem : public DrawingItem
{
public:
    static constexpr DWORD kVersion = 2;
    // How far along the direction the rotation grip stands.
    static constexpr double kRotateGripDistance = 0.22;
    // The step, in degrees, of a rotation made with angle snapping on.
    static constexpr double kSnapDegrees = 22.5;

    virtual IDrawing *GetSymbol() const { return mSymbol.get(); }
    void SetSymbol(IDrawing *symbol) { mSymbol = symbol; }
    // The point of the symbol that sits on the item's point (set by GetBounds).
    Point SymbolOffset() const { return mOffset; }
    void SetSymbolOffset(Point offset) { mOffset = offset; }

    // The symbol's extent in its own coordinates; all zero without a symbol (or an empty one).
    virtual WorldRect GetSymbolExtent() const;
    // The symbol's extent moved by the offset, turned to the direction and moved to the item's point.
    WorldRect GetBounds() const override;
    // With includeAttached an attached item hit first; then the item anywhere in its bounds.
    DrawingItem *HitTest(Point point, double tolerance, bool includeAttached) override;
    void Rotate(double radians) override;
    void SetDirection(Point direction) override { mDirection = direction; }
    Point GetDirection() const override { return mDirection; }

    int HandleCount() const override { return mRotating ? 1 : 8; }
    bool GetHandle(int index, Grip *grip) const override;
    // Only the rotation grip in rotate mode: the direction becomes the way from the item's point to the
    // grip's, its angle rounded to 22.5 degrees while angle snapping is on.
    void SetHandle(int index, Point point) override;
    // On while the user holds the key that snaps angles (the rotate tool sets it).
    void SetAngleSnap(bool on) { mAngleSnap = on; }

    bool CanRotate() const override { return true; }
    void BeginRotate() override { mRotating = true; }
    bool IsRotating() const override { return mRotating; }
    void EndRotate() override { mRotating = false; }
    // The base's rectangles and the rotation grip's.
    std::vector<WorldRect> GetInvalidRects() const override;
    // Where the rotation grip stands.
    Point RotateGripPoint() const;

    HRESULT Load(IBinInStream *stream) override;
    HRESULT Save(IBinOutStream *stream) override;

protected:
    explicit ReferencedItem(IDrawing *symbol = nullptr) : DrawingItem(1), mSymbol(symbol) {}
    // Shares the symbol; takes the direction, rotate mode and offset.
    ReferencedItem(const ReferencedItem &source) = default;
    ~ReferencedItem() override = default;

private:
    COMPtr<IDrawing> mSymbol;
    Point mDirection{1.0, 0.0};
    bool mRotating = false;
    bool mAngleSnap = false;
    mutable Point mOffset;
};
