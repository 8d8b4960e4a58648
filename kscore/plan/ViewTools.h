#pragma once
// The palette's tools that work on the view and the drawing as a whole: rotating symbols, the reference
// point, markers, zooming to a dragged rectangle, panning, the origin; and the one-shot commands zoom in,
// zoom out, zoom all, setting up the grid's spacings and turning the whole drawing a quarter turn left or
// right (not undoable).

#include "kscore/plan/MouseTool.h"
#include "kscore/plan/model/DrawingItem.h"

#include <vector>

// Turns items that can rotate (symbols): a click on one puts it in rotate mode, a drag of its rotation
// grip turns it and its attached items. Not undoable. A drag cancelled turns the symbol back.
class RotateTool final : public MouseTool
{
public:
    explicit RotateTool(DrawingView &view) : MouseTool(2010), mView(view) {}
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &event) override;
    bool OnLButtonUp(const ToolMouseEvent &event) override;
    ORX::String GetName() const override { return "Rotate tool"; }
    void Deactivate() override;
    void CancelInteraction() override;

private:
    DrawingView &mView;
    COMPtr<DrawingItem> mTarget;
    int mHandleIndex = -1;
    // Where the rotation grip was before the drag.
    Point mHandleStart;
    double mStartAngle = 0.0;
    bool mRotating = false;
};

// A click sets the drawing's reference point (a symbol's insertion point).
class ReferenceTool final : public MouseTool
{
public:
    explicit ReferenceTool(DrawingView &view) : MouseTool(2008), mView(view) {}
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &) override { return true; }
    ORX::String GetName() const override { return "Set reference"; }

private:
    DrawingView &mView;
};

// A click adds a marker, which pointers snap onto.
class MarkerTool final : public MouseTool
{
public:
    explicit MarkerTool(DrawingView &view) : MouseTool(226), mView(view) {}
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &) override { return true; }
    ORX::String GetName() const override { return "Marker tool"; }

private:
    DrawingView &mView;
};

// A click sets the drawing's origin, from which coordinates are shown.
class SetOriginTool final : public MouseTool
{
public:
    explicit SetOriginTool(DrawingView &view) : MouseTool(2012), mView(view) {}
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &) override {}
    bool OnLButtonUp(const ToolMouseEvent &) override { return true; }
    ORX::String GetName() const override { return "Set Origin tool"; }

private:
    DrawingView &mView;
};

// A rectangle opened by one click and closed by the next, following the pointer between; cancelled, it
// closes with no effect.
class XORRectangleTool : public MouseTool
{
public:
    XORRectangleTool(std::uint32_t bitmapId, DrawingView &view) : MouseTool(bitmapId), mView(view) {}
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &event) override;
    bool OnLButtonUp(const ToolMouseEvent &) override { return false; }
    void CancelInteraction() override;
    void RepaintFeedback() override;
    void ToggleFeedback() override;
    bool IsStarted() const { return mStarted; }

protected:
    virtual void OnRectangle(const WorldRect &band) = 0;
    DrawingView &mView;

private:
    WorldRect mBand;
    bool mDrawn = false;
    bool mStarted = false;
};

class ZoomInAreaTool final : public XORRectangleTool
{
public:
    explicit ZoomInAreaTool(DrawingView &view) : XORRectangleTool(2004, view) {}
    ORX::String GetName() const override { return "Zoom area tool"; }

protected:
    void OnRectangle(const WorldRect &band) override;
};

// A drag keeps the grabbed drawing point under the pointer.
class PanTool final : public MouseTool
{
public:
    static constexpr std::uint32_t kHandCursor = 106;
    explicit PanTool(DrawingView &view) : MouseTool(2016), mView(view) {}
    bool OnLButtonDown(const ToolMouseEvent &event) override;
    void OnMouseMove(const ToolMouseEvent &event) override;
    bool OnLButtonUp(const ToolMouseEvent &) override;
    void CancelInteraction() override { mDragging = false; }
    ORX::String GetName() const override { return "Pan tool"; }
    std::uint32_t GetCursorId() const override { return kHandCursor; }

private:
    DrawingView &mView;
    bool mDragging = false;
    Point mGrabPoint;
};

// A one-shot command: acts on the view when pressed.
class ViewCommand final : public PalleteEntry
{
public:
    enum Action
    {
        kZoomIn,
        kZoomOut,
        kZoomAll,
        // The grid setup dialog over the pane on the drawn and the snap spacing; OK sets both.
        kSetupGrid,
        kRotateLeft,
        kRotateRight,
    };
    ViewCommand(std::uint32_t bitmapId, Action action)
        : PalleteEntry(bitmapId, kCommand, false, 0), mAction(action)
    {
    }
    void Activate(DrawingView *view) override;

private:
    Action mAction;
};
