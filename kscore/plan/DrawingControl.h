#pragma once
// The window that shows and edits one drawing: the drawing pane with its two scroll bars, a status bar of
// seven fields (the active tool, the pointer's x and y from the drawing's origin, and the distance, length
// and angle from the last press), the tool palette, and the drawing's general context menu. Every
// undoable edit of the control and its tools goes to the executor it was given (the show's undo history).
//
// Scroll bars run from 0 to kScrollRange with the drawing's origin in the middle; the vertical one is
// counted upwards by the view (its bar position is kScrollRange minus the view's value).

#include "kscore/model/IDrawing.h"
#include "kscore/plan/model/DrawingItem.h"
#include "platform/owl/TProgressDialog.h"
#include "platform/owl/TWindow.h"
#include "zaf/interfaces/IAction.h"

#include <array>
#include <chrono>
#include <memory>
#include <vector>

class CDrawing;
class Drawing;
class DrawingCanvess;
class DrawingPane;
class DrawingView;
class LayerBar;
namespace ADJ {
class Int;
}
class PalleteEntry;
class TGadgetWindow;
class TScrollBar;
class TStatic;

class DrawingControl : public TWindow
{
public:
    enum BuildFlags : unsigned
    {
        // A bare preview: the pane alone.
        kPaneOnly = 1,
        kLayerPane = 2,
        kNoImageRotation = 4,
        kNoReferenceTool = 8,
    };
    static constexpr int kStatusFields = 7;
    // The cursor held this far outside the pane while a tool drags scrolls it by kAutoScrollStep.
    static constexpr int kAutoScrollMargin = 5;
    static constexpr int kAutoScrollStep = 20;
    static constexpr int kStatusHeight = 20;
    static constexpr int kScrollBarSize = 16;
    static constexpr int kToolBarWidth = 26;
    // Palette entry i is pressed by command kFirstPaletteCommand + i.
    static constexpr UINT kFirstPaletteCommand = 100;

    // Menu ids of the general context menu.
    enum MenuId : UINT
    {
        kGoToOrigin = 10,
        kGoToPoint = 11,
        kZoomInCommand = 12,
        kZoomOutCommand = 13,
        kZoomAllCommand = 14,
        kRedrawCommand = 15,
        kSpread = 16,
        kDeleteSelection = 17,
        kFocusHere = 18,
        kEditTextSize = 19,
        kDeselectAll = 20,
        kRenumber = 21,
        kAssignPosition = 22,
        kPatch = 23,
        kUnpatch = 24,
        kImportDxf = 25,
        kPreferences = 100,
        kFirstItemClass = 200,
    };

    DrawingControl(IExecutor *executor, Drawing *drawing, TWindow *parent, unsigned flags = 0);
    ~DrawingControl() override;

    DrawingPane *GetPane() const { return mPane; }
    DrawingView *GetView() const;
    DrawingCanvess *GetCanvas() const;
    Drawing *GetDrawing() const;
    void SetDrawing(Drawing *drawing);
    IExecutor *GetExecutor() const { return mExecutor.get(); }

    // The general menu at a screen point (a right click on empty space).
    virtual void ShowContextMenu(const TPoint &screen);
    // The menu of the selection at a screen point; a plain drawing has none.
    virtual void ShowItemsMenu(const DrawingItemContainer &, DrawingItem *, const TPoint &) {}
    // An item's own menu at a screen point (a right click on it); false when it has none.
    virtual bool ShowItemMenu(DrawingItem &, const TPoint &) { return false; }
    // Takes the items out as one undoable "Remove drawing item" step (directly without an executor);
    // items the drawing does not let be edited stay. The Delete key and the menu's Delete both come here.
    virtual void DeleteItems(const DrawingItemContainer &items);
    // A beep when not allowed.
    void ReportAllowed(bool ok);
    bool CheckLayerEditable(DWORD layer);
    bool CheckActiveLayerEditable();
    HRESULT Execute(IAction *action);

    void ZoomIn();
    void ZoomOut();
    void ZoomAll();
    void ZoomBy(double factor);
    // The view's scale about the point in the middle of the pane; nothing before the pane is set up.
    void SetScale(double scale);
    // The drawing point in the middle of the pane.
    void GoTo(const Point &point);
    // Zoomed so that the width in metres fills the pane about the point the pane is fitted on ((0, 0) until
    // a symbol is shown); at once, or once the pane has a size when it has none yet.
    void FitWidth(double metres);
    // A fixture type's symbol as a light of the type draws it on the plan: the point that sits on the
    // light's position (its reference point, else the middle of its extent) in the middle of the pane, and
    // the 0.4 m square of a type without a symbol for a drawing with nothing in it. A width fitted before
    // is fitted again about that point. None clears the pane.
    void ShowSymbol(IDrawing *symbol);
    // The pane has its size: a width waiting for it is fitted.
    void PaneSized();
    void ScrollPointTo(const Point &point, const TPoint &client);
    void ScrollByPixels(int dx, int dy);
    // The view's scroll-bar units, vertical counted upwards: the bars move and the view scrolls there.
    void SetScrollPositions(int horizontal, int vertical);
    // The bars alone move to show where the view is.
    void ShowScrollPositions(int horizontal, int vertical);
    // A tool's snapped pointer and its offset from the last press, to the status fields.
    void UpdateStatus(const Point &snapped, const Point &offset);
    void SetAutoScroll(bool on) { mAutoScroll = on; }
    bool IsAutoScroll() const { return mAutoScroll; }
    // On every pane tick: while a tool drags, the cursor held outside the pane scrolls it.
    void AutoScrollTick();
    void SelectAll();
    void DeselectAll();
    // The selection moved as one undoable "Move items" step: by an offset, or its first item to a point.
    void MoveSelectionBy(const Point &offset);
    void MoveSelectionTo(const Point &target);
    // Every selected item onto the first selected item's y (a row) or x (a column), as one undoable step.
    void AlignSelectionInRow();
    void AlignSelectionInColumn();
    // The view's markers (relative ones from the last marker).
    void AddMarker(const Point &point, bool relative);
    void AddMarkerPolar(double angleDegrees, double distance, bool relative);
    void ClearMarkers();
    // The drawn grid's and the snap grid's spacing in metres.
    void SetGridSpacing(double spacing);
    void SetSnapSpacing(double spacing);
    // The pane drawn anew at once.
    void Redraw();
    // The printable paper size in metres, which the layered drawing's page tiles take; nothing for a
    // drawing without layers.
    void SetPageSize(double width, double height);
    // A DXF file read into the active layer as one "Import DXF" step, with a progress dialog (and its
    // Cancel) while a large file is read; false when nothing was added. A file that cannot be read, holds
    // nothing to draw or would take the plan past what it holds is refused with a message box saying why;
    // a cancelled read changes nothing and says nothing.
    bool ImportDxfFile(const ORX::String &path, DWORD units);
    // How long the import works before its progress dialog shows.
    void SetProgressDelay(std::chrono::milliseconds delay) { mProgressDelay = delay; }
    // Asks for the file, then imports it in metres.
    void ImportDXF();

    // The layered drawing's active layer by its place in the layer list, and its layer mode (0 for a
    // drawing without layers).
    void SetActiveLayerByListIndex(DWORD index);
    void SetLayerMode(DWORD mode);
    DWORD GetLayerMode() const;
    LayerBar *GetLayerBar() const { return mLayerBar; }
    // The layer bar's next channel number (1 to 512), which fixture insertion reads and advances; null
    // without a layer bar.
    ADJ::Int *GetNextChannelAdjuster() const;
    // The selected items' text size (metres) as one undoable "Change Text Size" step; items without a
    // text size keep theirs.
    void ChangeTextSize(double size);
    // The font size dialog from 100 mm; confirmed, its millimetres become the selection's text size.
    void EditTextSize();

    // The status line's field (1 to kStatusFields); null for a bare pane.
    TWindow *GetStatusField(int field) const;
    // The text of a status field, 1 to 7; empty for a control without a status bar.
    ORX::String GetStatusText(int field) const;
    TScrollBar *GetHorizontalBar() const { return mHorizontal; }
    TScrollBar *GetVerticalBar() const { return mVertical; }

    // The palette's entries, in button order.
    const std::vector<std::unique_ptr<PalleteEntry>> &GetPalette() const { return mPalette; }
    TGadgetWindow *GetToolBar() const { return mToolBar; }
    // Presses palette entry i as its button does: a command acts, a tool becomes the active one and its
    // name shows in the first status field.
    void PressPaletteEntry(std::size_t index);
    // Presses the first entry with the tool id; nothing when none has it.
    void ActivateTool(std::uint32_t toolId);

protected:
    void SetupWindow() override;
    void AddPaletteEntry(std::unique_ptr<PalleteEntry> entry);

private:
    void EvSize(UINT sizeType, const TSize &size);
    void CmPalette(UINT id);
    void EvHScroll(UINT code, int thumb, HWND bar);
    void EvVScroll(UINT code, int thumb, HWND bar);
    void Layout();
    void ScrollFromBars();
    void SetStatus(int field, const ORX::String &text);

    COMPtr<IExecutor> mExecutor;
    unsigned mFlags;
    DrawingPane *mPane = nullptr;
    TGadgetWindow *mToolBar = nullptr;
    LayerBar *mLayerBar = nullptr;
    TScrollBar *mHorizontal = nullptr;
    TScrollBar *mVertical = nullptr;
    std::array<TStatic *, kStatusFields> mStatus{};
    std::vector<std::unique_ptr<PalleteEntry>> mPalette;
    bool mAutoScroll = false;
    std::chrono::milliseconds mProgressDelay = TProgressDialog::kDefaultDelay;
    // The width fitted by FitWidth (0 for none), whether it waits for the pane's size, and its point.
    double mFitWidth = 0.0;
    bool mFitPending = false;
    Point mFitCentre;
    // What the pane shows for a symbol with nothing in it.
    COMPtr<CDrawing> mEmptySymbol;

    DECLARE_RESPONSE_TABLE(DrawingControl);
};
