#pragma once
// The curve of one dimmer profile drawn over the whole control, input level left to right and output
// level bottom to top, its defined points marked with a cross-hair. A click off the points defines the
// point of that column at the clicked level; a point is dragged up and down with the left button (levels
// beyond the control's edges stay at 0 and 255; a drag that loses the mouse to a menu or dialog ends where it
// got to); the right button's "Remove" takes a point away (not the
// first or the last). Without a profile the control is white and ignores the mouse.

#include "platform/owl/TWindow.h"

struct IProfile;

class ProfileControl : public TWindow
{
public:
    static constexpr UINT kRemoveCommand = 100;
    // Half the side of the square around a point that grabs it, and of the marker.
    static constexpr int kHitHalf = 2;
    static constexpr int kMarkerSize = 17;

    explicit ProfileControl(TWindow *parent);

    // Not owned: the caller keeps the profile alive while it is shown.
    void SetProfile(IProfile *profile);
    IProfile *GetProfile() const { return mProfile; }
    bool IsDragging() const { return mDragging; }

    // Integer mapping between points and the pixels of a width by height control.
    static int XOfIndex(int index, int width) { return width * index / 256; }
    static int YOfLevel(int level, int height) { return height - level * height / 256 - 1; }
    static int IndexOfColumn(int x, int width);
    static int LevelOfRow(int y, int height);
    // The defined point whose grab square holds the point, lowest index first; -1 for none.
    int HitTest(const TPoint &point) const;

    void EvPaint();
    void EvLButtonDown(UINT modKeys, const TPoint &point);
    void EvMouseMove(UINT modKeys, const TPoint &point);
    void EvLButtonUp(UINT modKeys, const TPoint &point);
    void EvCaptureChanged(HWND next);
    void EvContextMenu(HWND window, const TPoint &screenPoint);
    // Over a defined point the vertical sizing cursor, elsewhere in the curve the arrow.
    bool EvSetCursor(HWND window, UINT hitTest, UINT mouseMessage);

    DECLARE_RESPONSE_TABLE(ProfileControl);

private:
    // Repaints the band between the defined points either side of the index.
    void repaintAround(int index);

    IProfile *mProfile = nullptr;
    int mDragIndex = -1;
    bool mDragging = false;
};
