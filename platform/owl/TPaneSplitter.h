#pragma once
// A window shared by two panes and a bar between them that the user drags with the left button: the
// panes keep the share of the space the bar leaves them when the window is resized. The first pane is
// placed with SplitPane(pane, nullptr, psNone); a second split puts the new pane below the first
// (psHorizontal: the bar lies across) or right of it (psVertical). The panes are child windows of the
// splitter. A drag of the bar that loses the mouse (a menu or dialog opens) ends where the bar got to.

#include "platform/owl/TWindow.h"

enum TSplitDirection
{
    psNone = 0,
    psHorizontal = 1,
    psVertical = 2,
};

class TPaneSplitter : public TWindow
{
public:
    TPaneSplitter(TWindow *parent, const ORX::String &title = {}, int splitterWidth = 0,
                  TModule *module = nullptr);

    // psNone makes the window the first pane (there must be none yet); psHorizontal and psVertical split
    // the first pane and give the new one the part below or to the right. percent is the first pane's
    // share, 0 to 1. False when the panes do not fit that order or a pane is no child of the splitter.
    bool SplitPane(TWindow *target, TWindow *newPane, TSplitDirection direction, float percent = 0.5f);

    void SetSplitterWidth(int width);
    int GetSplitterWidth() const { return mBarWidth; }
    // The first pane's share of the space the bar leaves, 0 to 1.
    float GetSplitPercent() const { return mPercent; }
    void SetSplitPercent(float percent);
    TSplitDirection GetDirection() const { return mDirection; }
    // The panes in order; null past them.
    TWindow *GetPane(int index) const;
    // Where the bar lies in the client area; empty with fewer than two panes.
    TRect GetBarRect() const;

    DECLARE_RESPONSE_TABLE(TPaneSplitter);

protected:
    void SetupWindow() override;
    void EvSize(UINT sizeType, const TSize &size);
    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);
    void EvLButtonUp(UINT keys, const TPoint &point);
    void EvCaptureChanged(HWND next);
    void EvPaint();
    // The user let go of the bar somewhere else than where the drag began; nothing by default.
    virtual void SplitMoved() {}

private:
    void layout();
    // The length that the panes share along the split.
    int span() const;

    TWindow *mPanes[2] = {nullptr, nullptr};
    TSplitDirection mDirection = psNone;
    float mPercent = 0.5f;
    int mBarWidth;
    // The mouse's offset into the bar while it is dragged; -1 while not.
    int mDragOffset = -1;
    // The share the first pane had when the drag began.
    float mDragStart = 0.5f;
};
