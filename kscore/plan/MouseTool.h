#pragma once
// The buttons of a drawing control's tool palette. A mouse tool stays active once pressed and receives
// the pane's mouse and key input until another is chosen; a command acts once when pressed. A tool's
// answer to a press or release says whether its interaction is over (true) or goes on (false: more
// clicks or a drag follow).
//
// A tool's interaction ends early when the pane loses the mouse to a menu, pop-up or dialog (or another
// window): CancelInteraction then drops it, so nothing of it runs on under an open menu.
//
// Feedback (rubber bands, items being placed or moved) is drawn over the finished picture: on the
// screen canvas, which draws whole frames, RepaintFeedback draws it into every frame; on a canvas that
// draws into a device context, ToggleFeedback draws it in rubber-band mode, so a second call removes it.

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/OrxString.h"
#include "platform/owl/Geometry.h"
#include "zaf/interfaces/IAction.h"

#include <cstdint>

class DrawingView;
class TWindow;

// What the pane hands a tool for each mouse message.
struct ToolMouseEvent
{
    // Unsnapped, in metres.
    Point drawingPoint;
    // After the view's snapping.
    Point snappedPoint;
    TPoint screenPoint;
    TPoint clientPoint;
    // The message's key flags (MK_SHIFT, MK_CONTROL): the keys held when the mouse did this.
    std::uint32_t keys = 0;
};

class PalleteEntry
{
public:
    enum Kind : std::uint32_t
    {
        kTool = 1,
        kCommand = 2,
    };

    PalleteEntry(std::uint32_t bitmapId, Kind kind, bool exclusive, std::uint32_t toolId)
        : mKind(kind), mBitmapId(bitmapId), mToolId(toolId), mExclusive(exclusive)
    {
    }
    virtual ~PalleteEntry() = default;
    PalleteEntry(const PalleteEntry &) = delete;
    PalleteEntry &operator=(const PalleteEntry &) = delete;

    // A command does its work here; a mouse tool becomes the view's active tool.
    virtual void Activate(DrawingView *view) = 0;
    virtual ORX::String GetHint() const { return "No Hint Defined!!"; }

    Kind GetKind() const { return mKind; }
    std::uint32_t GetBitmapId() const { return mBitmapId; }
    std::uint32_t GetToolId() const { return mToolId; }
    bool IsExclusive() const { return mExclusive; }

private:
    Kind mKind;
    std::uint32_t mBitmapId;
    std::uint32_t mToolId;
    bool mExclusive;
};

class MouseTool : public PalleteEntry
{
public:
    MouseTool(std::uint32_t bitmapId, Kind kind = kTool, std::uint32_t toolId = 0)
        : PalleteEntry(bitmapId, kind, true, toolId)
    {
    }

    void Activate(DrawingView *view) override;
    ORX::String GetHint() const override { return GetName(); }
    virtual bool OnLButtonDown(const ToolMouseEvent &event) = 0;
    virtual void OnMouseMove(const ToolMouseEvent &event) = 0;
    virtual bool OnLButtonUp(const ToolMouseEvent &event) = 0;
    // False lets the pane show its context menus.
    virtual bool OnRButtonDown(const ToolMouseEvent &) { return false; }
    // True when the key was used; refresh asks the pane to end the interaction as after a finished click.
    virtual bool OnKeyDown(TWindow &, std::uint32_t, std::uint32_t, std::uint32_t, bool &) { return false; }
    virtual ORX::String GetName() const = 0;
    virtual void Deactivate() {}
    // The pane lost the mouse while the tool's interaction went on (a menu, pop-up or dialog opened, or
    // another window took the capture): the tool drops what it was doing (a rubber band, the points of an
    // item being placed, a drag under way) and leaves the drawing as it was before the interaction.
    virtual void CancelInteraction() {}
    // 0 keeps the pane's cross cursor.
    virtual std::uint32_t GetCursorId() const { return 0; }
    virtual void RepaintFeedback() {}
    virtual void ToggleFeedback() {}

    // Around a scroll of the view: the feedback taken off before and put back after.
    void HideFeedback()
    {
        ToggleFeedback();
        mFeedbackHidden = true;
    }
    void ShowFeedback()
    {
        if (!mFeedbackHidden)
            ToggleFeedback();
    }
    bool IsFeedbackHidden() const { return mFeedbackHidden; }
    void SetFeedbackHidden(bool hidden) { mFeedbackHidden = hidden; }

private:
    bool mFeedbackHidden = false;
};

// Hands the action to the executor (the show's undo history), or runs it once without one (a preview).
// The action is held for the call, so a new one without references is released after.
HRESULT RunAction(IExecutor *executor, IAction *action);
