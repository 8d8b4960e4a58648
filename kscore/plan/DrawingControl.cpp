/*
 * Hosts a drawing pane with the controls around it and offers the commands that scroll, zoom, edit
 * and import. The constructor makes the parts its flags ask for, SetupWindow fills the tool bar,
 * and Layout places the parts again after a resize. Palette buttons end in PressPaletteEntry,
 * which lets an entry act on the pane and then shows the pane's active tool. Changes to the items
 * are built as actions and go through Execute, while scrolling and zooming go straight to the pane
 * or its canvas. Parts that the flags leave out stay null, so code that touches them must test for
 * that.
 */
#include "kscore/plan/DrawingControl.h"

#include "kscore/lib/windows/DialogProgress.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/DrawingPreferences.h"
#include "kscore/plan/FontSizeDialog.h"
#include "kscore/plan/ImportDxfDialog.h"
#include "kscore/plan/ItemTools.h"
#include "kscore/plan/LayerBar.h"
#include "kscore/plan/MouseTool.h"
#include "kscore/plan/PaletteGlyphs.h"
#include "kscore/plan/PointDialog.h"
#include "kscore/plan/ScreenCanvess.h"
#include "kscore/plan/SelectionTool.h"
#include "kscore/plan/ViewTools.h"
#include "kscore/plan/model/BoxItems.h"
#include "kscore/plan/model/CDrawing.h"
#include "kscore/plan/model/CircleItems.h"
#include "kscore/plan/model/DrawingEditActions.h"
#include "kscore/plan/model/DxfCheck.h"
#include "kscore/plan/model/DxfImport.h"
#include "kscore/plan/model/LayeredDrawing.h"
#include "kscore/plan/model/LightDrawingItem.h"
#include "kscore/plan/model/LineItems.h"
#include "platform/owl/MessageBeep.h"
#include "platform/owl/Screen.h"
#include "platform/owl/TGadgetWindow.h"
#include "platform/owl/TMemoryDC.h"
#include "platform/owl/TOpenSaveDialog.h"
#include "platform/owl/TPopupMenu.h"
#include "platform/owl/TScrollBar.h"
#include "platform/owl/TStatic.h"
#include "zaf/client/Diagnostics.h"

#include <cmath>
#include <filesystem>

namespace {
constexpr int kStatusFirstId = 1;
constexpr int kHorizontalBarId = 20;
constexpr int kVerticalBarId = 21;
// Field widths of the status bar in pixels at least: the tool's name, then six values.
constexpr int kToolFieldWidth = 110;
constexpr int kValueFieldWidth = 80;
// The widest value a field shows in the usual range (a stage spans far less than a kilometre), and the
// space the field's border and the text's margin take beside the text.
constexpr char kWidestValueText[] = "dx = -000.000 m";
constexpr int kFieldPadding = 10;
// What "Edit Text Size" offers first, in millimetres.
constexpr int kDefaultTextSize = 100;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(DrawingControl, TWindow)
    EV_WM_SIZE,
    EV_WM_HSCROLL,
    EV_WM_VSCROLL,
    EV_COMMAND_RANGE(DrawingControl::kFirstPaletteCommand, DrawingControl::kFirstPaletteCommand + 31, CmPalette),
END_RESPONSE_TABLE;
// clang-format on

DrawingControl::DrawingControl(IExecutor *executor, Drawing *drawing, TWindow *parent, unsigned flags)
    : TWindow(parent), mExecutor(executor), mFlags(flags)
{
    // The pane comes first because the tools below are built on its view. With kPaneOnly the
    // constructor stops after the pane and the optional layer bar, which leaves the palette empty
    // and the tool bar, scroll bars and status fields unmade.
    mPane = new DrawingPane(*this, drawing, this);
    if (mFlags & kLayerPane)
        mLayerBar = new LayerBar(*this, this);
    if (mFlags & kPaneOnly)
        return;
    for (int field = 0; field < kStatusFields; ++field)
        mStatus[field] = new TStatic(this, kStatusFirstId + field, {}, 0, 0, 0, 0, SS_LEFT | WS_BORDER);
    mHorizontal = new TScrollBar(this, kHorizontalBarId, 0, 0, 0, 0, true);
    mVertical = new TScrollBar(this, kVerticalBarId, 0, 0, 0, 0, false);
    mToolBar = new TGadgetWindow(this, TGadgetWindow::Vertical);
    DrawingView &view = *mPane;
    IExecutor *undo = mExecutor.get();
    // The order of these calls is the order of the buttons, and a button's command is its index
    // added to kFirstPaletteCommand. The selection tool has to stay first, since SetupWindow
    // presses entry 0 as the starting tool.
    AddPaletteEntry(std::make_unique<SelectionTool>(view, undo, mPane));
    AddPaletteEntry(std::make_unique<RotateTool>(view));
    AddPaletteEntry(std::make_unique<StandardDrawingTool<Line>>(101, "Line", view, undo));
    AddPaletteEntry(std::make_unique<StandardDrawingTool<Circle>>(102, "Circle", view, undo));
    AddPaletteEntry(std::make_unique<StandardDrawingTool<EllipseX>>(2006, "EllipseX", view, undo));
    AddPaletteEntry(std::make_unique<StandardDrawingTool<ArcItem>>(2007, "Arc", view, undo));
    AddPaletteEntry(std::make_unique<StandardDrawingTool<RectangleItem>>(103, "Rectangle", view, undo));
    AddPaletteEntry(std::make_unique<NewTextTool>(view, undo));
    if (!(mFlags & kNoReferenceTool))
        AddPaletteEntry(std::make_unique<ReferenceTool>(view));
    AddPaletteEntry(std::make_unique<MarkerTool>(view));
    AddPaletteEntry(std::make_unique<ZoomInAreaTool>(view));
    AddPaletteEntry(std::make_unique<PanTool>(view));
    AddPaletteEntry(std::make_unique<SetOriginTool>(view));
    AddPaletteEntry(std::make_unique<ViewCommand>(122, ViewCommand::kZoomIn));
    AddPaletteEntry(std::make_unique<ViewCommand>(123, ViewCommand::kZoomOut));
    AddPaletteEntry(std::make_unique<ViewCommand>(2005, ViewCommand::kZoomAll));
    AddPaletteEntry(std::make_unique<ViewCommand>(124, ViewCommand::kSetupGrid));
    if (!(mFlags & kNoImageRotation))
    {
        AddPaletteEntry(std::make_unique<ViewCommand>(2014, ViewCommand::kRotateLeft));
        AddPaletteEntry(std::make_unique<ViewCommand>(2015, ViewCommand::kRotateRight));
    }
}

DrawingControl::~DrawingControl()
{
    // The palette goes before the child windows: the pane must not keep one of its tools. The pane lets go of
    // its drawing here too, while the outline made for an empty symbol lives: the child windows are deleted
    // after this control's members.
    if (mPane)
    {
        mPane->SetActiveTool(nullptr);
        mPane->SetDrawing(nullptr);
    }
}

DrawingView *DrawingControl::GetView() const
{
    return mPane;
}

DrawingCanvess *DrawingControl::GetCanvas() const
{
    return mPane ? mPane->GetScreenCanvas() : nullptr;
}

Drawing *DrawingControl::GetDrawing() const
{
    return mPane ? mPane->GetDrawing() : nullptr;
}

void DrawingControl::SetDrawing(Drawing *drawing)
{
    mPane->SetDrawing(drawing);
}

// Takes ownership of the entry. Entries have to be in before SetupWindow, which makes the buttons
// once. The response table passes on 32 commands, so a button for index 32 or above would not
// reach CmPalette; the constructor's full set takes 19.
void DrawingControl::AddPaletteEntry(std::unique_ptr<PalleteEntry> entry)
{
    mPalette.push_back(std::move(entry));
}

void DrawingControl::SetupWindow()
{
    // The buttons go in before the base call, which creates the child windows. Pressing the first
    // entry has to wait until after it, because PressPaletteEntry leaves the buttons alone while
    // the tool bar has no window.
    if (mToolBar)
    {
        for (std::size_t i = 0; i < mPalette.size(); ++i)
        {
            // The mouse tools and the commands stand in groups, a separator between them.
            if (i > 0 && mPalette[i]->GetKind() != mPalette[i - 1]->GetKind())
                mToolBar->Insert(*new TSeparatorGadget);
            // Every button a command button: the palette itself shows which tool is down.
            auto *button =
                new TButtonGadget(static_cast<int>(kFirstPaletteCommand + i), TButtonGadget::Command);
            button->SetGlyph(MakePaletteGlyph(mPalette[i]->GetBitmapId()));
            button->SetToolTip(mPalette[i]->GetHint());
            mToolBar->Insert(*button);
        }
    }
    TWindow::SetupWindow();
    if (!mPalette.empty())
        PressPaletteEntry(0);
    for (TScrollBar *bar : {mHorizontal, mVertical})
    {
        if (!bar)
            continue;
        // Both bars start in the middle of their range, which leaves as much room to scroll one
        // way as the other.
        bar->SetRange(0, DrawingView::kScrollRange);
        bar->SetPosition(DrawingView::kScrollRange / 2);
    }
    Layout();
}

void DrawingControl::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    Layout();
}

void DrawingControl::Layout()
{
    // A size message can come while the window is still being created, when there is nothing to
    // place yet; SetupWindow lays out once more at its end.
    if (!IsCreated())
        return;
    const TRect client = GetClientRect();
    // The fields are as wide as their longest texts in the window's font, so that none is cut off.
    const TMemoryDC measure;
    int toolWidth = kToolFieldWidth;
    for (const std::unique_ptr<PalleteEntry> &entry : mPalette)
        if (const auto *tool = dynamic_cast<const MouseTool *>(entry.get()))
            toolWidth = std::max(toolWidth, measure.GetTextExtent(tool->GetName()).cx + kFieldPadding);
    const int valueWidth =
        std::max(kValueFieldWidth, measure.GetTextExtent(kWidestValueText).cx + kFieldPadding);
    // The status fields in as many rows as the width needs: a narrow window (the symbol editor) would
    // otherwise cut the last of them off.
    int statusRows = 0;
    // Counts the rows before anything is placed, because their height is taken off the pane and
    // the tool bar. With a client width of 500, a tool field of 110 and value fields of 90, the
    // tool and four values reach 470; a fifth would end at 560, so it opens row two. The x > 0
    // test lets a field wider than the window keep its row instead of leaving an empty one before
    // it. The placing loop below has to wrap by the same rule.
    for (int field = 0, x = 0; field < kStatusFields && mStatus[field]; ++field)
    {
        const int width = field == 0 ? toolWidth : valueWidth;
        if (field == 0 || (x > 0 && x + width > client.Width()))
        {
            ++statusRows;
            x = 0;
        }
        x += width;
    }
    const int bars = mHorizontal ? kScrollBarSize : 0;
    const int status = statusRows * kStatusHeight;
    int tools = 0;
    if (mToolBar)
    {
        // A column of tools taller than the window goes on in a second column beside it.
        mToolBar->SetWrapExtent(std::max(client.Height() - status, 1));
        // The line count depends on the wrap extent, so it is asked for after that is set. Two
        // columns of tools take twice kToolBarWidth away from the pane.
        tools = kToolBarWidth * std::max(mToolBar->GetLineCount(), 1);
    }
    const int layers = mLayerBar ? LayerBar::kHeight : 0;
    // What is left after the bars, tools, status rows and layer bar, held at zero because a very
    // small window would otherwise give negative sizes.
    const int paneWidth = std::max(client.Width() - bars - tools, 0);
    const int paneHeight = std::max(client.Height() - bars - status - layers, 0);
    if (mToolBar)
        mToolBar->MoveWindow(0, 0, tools, client.Height() - status, true);
    if (mLayerBar)
        mLayerBar->MoveWindow(tools, 0, paneWidth, layers, true);
    mPane->MoveWindow(tools, layers, paneWidth, paneHeight, true);
    if (mHorizontal)
    {
        mHorizontal->MoveWindow(tools, layers + paneHeight, paneWidth, bars, true);
        mVertical->MoveWindow(tools + paneWidth, layers, bars, paneHeight, true);
    }
    int x = 0;
    int y = client.Height() - status;
    // The same wrapping as in the count above, now with the first row at the top of the reserved
    // strip. If the two loops differed, fields would land below the window or leave a gap.
    for (int field = 0; field < kStatusFields && mStatus[field]; ++field)
    {
        const int width = field == 0 ? toolWidth : valueWidth;
        if (x > 0 && x + width > client.Width())
        {
            x = 0;
            y += kStatusHeight;
        }
        mStatus[field]->MoveWindow(x, y, width, kStatusHeight, true);
        x += width;
    }
}

void DrawingControl::CmPalette(UINT id)
{
    // The response table covers more commands than there may be entries, so an id past the end of
    // the palette is dropped here. The lower bound is tested first because the subtraction is
    // unsigned and would wrap round.
    if (id < kFirstPaletteCommand || id - kFirstPaletteCommand >= mPalette.size())
        return;
    PressPaletteEntry(id - kFirstPaletteCommand);
    // The keys of the chosen tool (Tab for a typed point, Page Up and Down) reach the pane without a
    // click in it first.
    if (mPane->IsCreated())
        mPane->SetFocus();
}

void DrawingControl::PressPaletteEntry(std::size_t index)
{
    if (index >= mPalette.size())
        return;
    // The active tool is read back from the pane after the entry has run, not taken to be the
    // entry itself. An entry that did not become the active tool therefore has its button raised
    // again, and the button of the tool still in use goes down.
    mPalette[index]->Activate(mPane);
    MouseTool *active = mPane->GetActiveTool();
    SetStatus(1, active ? active->GetName() : ORX::String());
    if (!mToolBar || !mToolBar->IsCreated())
        return;
    // Goes through all entries, not just the old and the new one, so the buttons are right even
    // when the tool was changed past the palette. GadgetWithId can give something other than a
    // button, hence the cast and the test.
    for (std::size_t i = 0; i < mPalette.size(); ++i)
    {
        auto *button =
            dynamic_cast<TButtonGadget *>(mToolBar->GadgetWithId(static_cast<int>(kFirstPaletteCommand + i)));
        if (button)
            button->SetButtonState(mPalette[i].get() == active ? TButtonGadget::Down : TButtonGadget::Up);
    }
}

void DrawingControl::ActivateTool(std::uint32_t toolId)
{
    // Presses the first entry with this id, just as its button would; an unknown id changes
    // nothing.
    for (std::size_t i = 0; i < mPalette.size(); ++i)
    {
        if (mPalette[i]->GetToolId() == toolId)
        {
            PressPaletteEntry(i);
            return;
        }
    }
}

void DrawingControl::EvHScroll(UINT, int, HWND)
{
    // The default handling runs first, since ScrollFromBars reads the new position back from the
    // bar itself and takes nothing from the message's arguments.
    DefaultProcessing();
    ScrollFromBars();
}

void DrawingControl::EvVScroll(UINT, int, HWND)
{
    DefaultProcessing();
    ScrollFromBars();
}

void DrawingControl::ScrollFromBars()
{
    if (!mHorizontal || !GetCanvas())
        return;
    // A vertical bar counts from the top down and the view from the bottom up, so the position is
    // mirrored: a thumb at the top, position 0, becomes kScrollRange for the view.
    mPane->ApplyScrollPositions(mHorizontal->GetPosition(),
                                DrawingView::kScrollRange - mVertical->GetPosition());
}

// Takes positions in the view's sense, vertical upwards, and moves both the thumbs and the view.
// Without bars the view still scrolls.
void DrawingControl::SetScrollPositions(int horizontal, int vertical)
{
    if (mHorizontal)
    {
        mHorizontal->SetPosition(horizontal);
        mVertical->SetPosition(DrawingView::kScrollRange - vertical);
    }
    if (GetCanvas())
        mPane->ApplyScrollPositions(horizontal, vertical);
}

// Moves the thumbs alone and leaves the view where it is, for when the view has already moved. The
// vertical position is mirrored as in SetScrollPositions.
void DrawingControl::ShowScrollPositions(int horizontal, int vertical)
{
    if (!mHorizontal)
        return;
    mHorizontal->SetPosition(horizontal);
    mVertical->SetPosition(DrawingView::kScrollRange - vertical);
}

// Positive dx shows more of what lies to the right, positive dy more of what lies above. The
// tool's feedback has to be taken off before the canvas moves and toggled on again afterwards, or
// it would stay behind at the old place.
void DrawingControl::ScrollByPixels(int dx, int dy)
{
    DrawingCanvess *canvas = GetCanvas();
    if (!canvas)
        return;
    MouseTool *tool = mPane->GetActiveTool();
    if (tool)
        tool->HideFeedback();
    // The canvas moves by whole pixels; the bars follow. Bar units are too coarse for this when zoomed
    // in (one unit is many pixels), so a small scroll would not move at all.
    double x = 0;
    double y = 0;
    canvas->GetScrollPosition(x, y);
    canvas->SetScrollPosition(x + dx, y + dy);
    mPane->SyncScrollBars();
    if (tool)
    {
        tool->SetFeedbackHidden(false);
        tool->ToggleFeedback();
    }
}

// Passes the present scale back unchanged: SetScale is used here for the point it takes, and the
// zoom stays as it was.
void DrawingControl::GoTo(const Point &point)
{
    DrawingCanvess *canvas = GetCanvas();
    if (!canvas)
        return;
    canvas->SetScale(canvas->GetScale(), point);
    mPane->SyncScrollBars();
}

void DrawingControl::FitWidth(double metres)
{
    // The width is kept even when it cannot be used yet. While the pane has no canvas or an empty
    // viewport the fit is marked pending, and PaneSized tries again. A width of zero, a negative
    // one or NaN changes no scale.
    mFitWidth = metres;
    const DrawingCanvess *canvas = GetCanvas();
    mFitPending = !canvas || canvas->Viewport().Width() <= 0 || canvas->Viewport().Height() <= 0;
    if (mFitPending || !(metres > 0.0))
        return;
    // A flat rectangle: its width decides the scale.
    mPane->ZoomToRect({mFitCentre.x - metres / 2, mFitCentre.y + metres / 2000, mFitCentre.x + metres / 2,
                       mFitCentre.y - metres / 2000});
}

// FitWidth works out the pending mark anew, so once a fit has been made with a real viewport,
// later resizes leave the user's zoom alone.
void DrawingControl::PaneSized()
{
    if (mFitPending)
        FitWidth(mFitWidth);
}

void DrawingControl::ShowSymbol(IDrawing *symbol)
{
    auto *drawing = dynamic_cast<Drawing *>(symbol);
    // A null symbol passes by this test and shows no drawing at all. One that is not a Drawing, or
    // that has no items, is replaced by the outline, which is made on first need and kept in a
    // member because the pane goes on using it.
    if (symbol && (!drawing || drawing->Items().empty()))
    {
        if (!mEmptySymbol)
        {
            // The outline a light draws for a type without a symbol.
            constexpr double half = LightDrawingItem::kEmptySymbolHalf;
            mEmptySymbol = COMPtr<CDrawing>(new CDrawing);
            mEmptySymbol->AddItem(COMPtr<DrawingItem>(new RectangleItem({-half, half}, {half, -half})).get(),
                                  false);
        }
        drawing = mEmptySymbol.get();
    }
    SetDrawing(drawing);
    // The centre is the reference point if one is set, else the middle of the extent. It has to be
    // stored before FitWidth, which builds its rectangle round it and may do so only later, when
    // the pane gets its size.
    mFitCentre = !drawing                         ? Point{}
                 : drawing->IsReferencePointSet() ? drawing->ReferencePoint()
                                                  : drawing->GetExtent().Centre();
    if (mFitWidth > 0.0)
        FitWidth(mFitWidth);
    else
        GoTo(mFitCentre);
}

// Scrolls so that the drawing point comes to lie under the client pixel, at the present scale.
// Scale divided by pixel size gives pixels per metre, and y is turned round because the drawing's
// y grows upwards. With the centre at (400, 300) and 40 pixels to the metre, bringing point (2, 1)
// to pixel (100, 100) gives x = 400 + 80 - 100 = 380 and y = 100 - 300 + 40 = -160.
void DrawingControl::ScrollPointTo(const Point &point, const TPoint &client)
{
    DrawingCanvess *canvas = GetCanvas();
    if (!canvas)
        return;
    const TPoint &centre = canvas->ViewportCentre();
    const double x = centre.x + point.x * canvas->GetScale() / canvas->PixelWidth() - client.x;
    const double y = client.y - centre.y + point.y * canvas->GetScale() / canvas->PixelHeight();
    canvas->SetScrollPosition(std::round(x), std::round(y));
    mPane->SyncScrollBars();
}

void DrawingControl::ZoomIn()
{
    // The qualified call runs DrawingView's own version even if the pane has one of the same name;
    // ZoomOut and SetScale do likewise.
    if (GetCanvas())
        mPane->DrawingView::ZoomIn();
}

void DrawingControl::ZoomOut()
{
    if (GetCanvas())
        mPane->DrawingView::ZoomOut();
}

void DrawingControl::ZoomAll()
{
    if (GetCanvas())
        mPane->ZoomAll();
}

void DrawingControl::SetScale(double scale)
{
    if (GetCanvas())
        mPane->DrawingView::SetScale(scale);
}

void DrawingControl::ZoomBy(double factor)
{
    mPane->ZoomBy(factor);
}

void DrawingControl::SelectAll()
{
    if (Drawing *drawing = GetDrawing())
        drawing->SelectAll();
}

void DrawingControl::DeselectAll()
{
    if (Drawing *drawing = GetDrawing())
        drawing->DeselectAll();
}

void DrawingControl::MoveSelectionBy(const Point &offset)
{
    // The maker may return null, in which case nothing is executed; the other selection commands
    // follow the same pattern.
    if (Drawing *drawing = GetDrawing())
        if (ActionBase *action = MakeMoveSelectionByAction(*drawing, offset))
            Execute(action);
}

void DrawingControl::MoveSelectionTo(const Point &target)
{
    if (Drawing *drawing = GetDrawing())
        if (ActionBase *action = MakeMoveSelectionToAction(*drawing, target))
            Execute(action);
}

void DrawingControl::AlignSelectionInRow()
{
    if (Drawing *drawing = GetDrawing())
        if (ActionBase *action = MakeAlignRowAction(*drawing))
            Execute(action);
}

void DrawingControl::AlignSelectionInColumn()
{
    if (Drawing *drawing = GetDrawing())
        if (ActionBase *action = MakeAlignColumnAction(*drawing))
            Execute(action);
}

void DrawingControl::AddMarker(const Point &point, bool relative)
{
    mPane->AddMarker(point, relative);
}

void DrawingControl::AddMarkerPolar(double angleDegrees, double distance, bool relative)
{
    mPane->AddMarkerPolar(angleDegrees, distance, relative);
}

void DrawingControl::ClearMarkers()
{
    mPane->ClearMarkers();
}

void DrawingControl::SetGridSpacing(double spacing)
{
    // Works on a copy of all the grid settings and hands the whole back, so the snap spacing and
    // the rest stay as they are. SetSnapSpacing does the same for its own field.
    DrawingGrid grid = mPane->GetGrid();
    grid.visibleSpacing = spacing;
    mPane->SetGridSettings(grid);
}

void DrawingControl::SetSnapSpacing(double spacing)
{
    DrawingGrid grid = mPane->GetGrid();
    grid.snapSpacing = spacing;
    mPane->SetGridSettings(grid);
}

void DrawingControl::Redraw()
{
    if (mPane->IsCreated())
        mPane->RepaintNow();
}

void DrawingControl::SetPageSize(double width, double height)
{
    // Only a layered drawing takes a page size; with another kind, or with none, the call has no
    // effect.
    if (auto *layered = dynamic_cast<LayeredDrawing *>(GetDrawing()))
        layered->SetPageSize(width, height);
}

// Scrolls one step per call while the cursor is outside the pane by more than kAutoScrollMargin,
// so it has to be called repeatedly to keep moving. Inside the pane and in the margin round it
// nothing happens.
void DrawingControl::AutoScrollTick()
{
    if (!mAutoScroll || !mPane->IsCreated())
        return;
    const TPoint cursor = ScreenToClient(mPane->GetHandle(), GetCursorPos());
    const TRect client = mPane->GetClientRect();
    // Client y grows downwards, so a cursor above the pane has a negative y and gives a positive
    // step, which ScrollByPixels takes as upwards. Past a corner both steps apply and the view
    // moves diagonally.
    const int dy = cursor.y < -kAutoScrollMargin                    ? kAutoScrollStep
                   : cursor.y > client.Height() + kAutoScrollMargin ? -kAutoScrollStep
                                                                    : 0;
    const int dx = cursor.x > client.Width() + kAutoScrollMargin ? kAutoScrollStep
                   : cursor.x < -kAutoScrollMargin               ? -kAutoScrollStep
                                                                 : 0;
    if (dx != 0 || dy != 0)
        ScrollByPixels(dx, dy);
}

// Fields are numbered from 1 here and in the two getters, one more than their array index. A
// number out of range or a field that was not made is ignored, so callers need not know the flags.
void DrawingControl::SetStatus(int field, const ORX::String &text)
{
    if (field >= 1 && field <= kStatusFields && mStatus[field - 1])
        mStatus[field - 1]->SetText(text);
}

TWindow *DrawingControl::GetStatusField(int field) const
{
    return field >= 1 && field <= kStatusFields ? mStatus[field - 1] : nullptr;
}

ORX::String DrawingControl::GetStatusText(int field) const
{
    if (field < 1 || field > kStatusFields || !mStatus[field - 1])
        return {};
    return mStatus[field - 1]->GetText();
}

// Shows the snapped position, and the offset as dx, dy, length and angle. The position is
// formatted by the drawing itself, so without one the fields keep their old texts. The arguments
// of atan2 are swapped to measure from the vertical: an offset of (0, 1) gives 0, (1, 0) a quarter
// turn and (-1, 0) minus a quarter turn.
void DrawingControl::UpdateStatus(const Point &snapped, const Point &offset)
{
    Drawing *drawing = GetDrawing();
    if (!mStatus[1] || !mStatus[2] || !drawing)
        return;
    SetStatus(2, "x = " + drawing->FormatX(snapped.x));
    SetStatus(3, "y = " + drawing->FormatY(snapped.y));
    SetStatus(4, "dx = " + Drawing::FormatLength(offset.x));
    SetStatus(5, "dy = " + Drawing::FormatLength(offset.y));
    SetStatus(6, "L = " + Drawing::FormatLength(offset.Length()));
    // Measured from straight up towards +x.
    SetStatus(7, "A = " + Drawing::FormatAngle(std::atan2(offset.x, offset.y)));
}

void DrawingControl::SetActiveLayerByListIndex(DWORD index)
{
    if (auto *layered = dynamic_cast<LayeredDrawing *>(GetDrawing()))
        layered->SetActiveLayerByListIndex(index);
}

void DrawingControl::SetLayerMode(DWORD mode)
{
    if (auto *layered = dynamic_cast<LayeredDrawing *>(GetDrawing()))
        layered->SetLayerMode(mode);
}

// Null when the control was made without a layer bar, so callers have to test the result.
ADJ::Int *DrawingControl::GetNextChannelAdjuster() const
{
    return mLayerBar ? &mLayerBar->GetNextChannelAdjuster() : nullptr;
}

void DrawingControl::ChangeTextSize(double size)
{
    if (Drawing *drawing = GetDrawing())
    {
        if (ActionBase *action = MakeTextSizeAction(*drawing, size))
            Execute(action);
    }
}

void DrawingControl::EditTextSize()
{
    int millimetres = kDefaultTextSize;
    // The dialog works in whole millimetres and ChangeTextSize in metres: the 100 offered first
    // becomes 0.1. Cancelling leaves the texts alone.
    if (ShowFontSizeDialog(this, millimetres) == IDOK)
        ChangeTextSize(millimetres / 1000.0);
}

// Gives 0 for a drawing without layers as well, so 0 alone does not show that the drawing is a
// layered one.
DWORD DrawingControl::GetLayerMode() const
{
    auto *layered = dynamic_cast<LayeredDrawing *>(GetDrawing());
    return layered ? layered->GetLayerMode() : 0;
}

void DrawingControl::ReportAllowed(bool ok)
{
    if (!ok)
        MessageBeep(MB_ICONEXCLAMATION);
}

// Not a silent query: a refusal also beeps, so it belongs at the start of a user's edit and not in
// code that runs repeatedly. Having no drawing counts as a refusal.
bool DrawingControl::CheckLayerEditable(DWORD layer)
{
    Drawing *drawing = GetDrawing();
    const bool ok = drawing && drawing->IsLayerEditable(layer);
    ReportAllowed(ok);
    return ok;
}

bool DrawingControl::CheckActiveLayerEditable()
{
    Drawing *drawing = GetDrawing();
    const bool ok = drawing && drawing->IsActiveLayerEditable();
    ReportAllowed(ok);
    return ok;
}

HRESULT DrawingControl::Execute(IAction *action)
{
    return RunAction(mExecutor.get(), action);
}

// Removes what may be removed and beeps if something had to stay. With five items of which two are
// locked, it beeps and removes three. An empty list neither beeps nor makes an action, as both
// counts are zero.
void DrawingControl::DeleteItems(const DrawingItemContainer &items)
{
    Drawing *drawing = GetDrawing();
    if (!drawing)
        return;
    DrawingItemContainer editable;
    for (const COMPtr<DrawingItem> &item : items)
    {
        if (drawing->IsItemEditable(*item.get()) && !item->IsLocked())
            editable.push_back(item);
    }
    ReportAllowed(editable.size() == items.size());
    if (editable.empty())
        return;
    Execute(new PlanRemoveItemsAction(drawing, editable));
}

// Reads the file into a drawing of its own first, so a failed or cancelled import leaves the plan
// untouched. Returns true only when the action that adds the items gives S_OK.
bool DrawingControl::ImportDxfFile(const ORX::String &path, DWORD units)
{
    Drawing *drawing = GetDrawing();
    if (!drawing)
        return false;
    const std::string file = std::filesystem::path(path.narrow()).filename().string();
    std::string reason;
    DrawingItemContainer items;
    {
        // The inner block ends the progress dialog before a message box can open. The items
        // outlive the temporary drawing because they are copied into the outer container.
        DialogProgress progress(this, ORX::String("Import DXF"), mProgressDelay);
        Drawing imported;
        const HRESULT hr = ImportDxf(imported, path.narrow(), units, &reason, &progress);
        // The user's own cancelling needs no message, so it leaves before the failure report
        // below.
        if (hr == E_ABORT)
            return false;
        if (SUCCEEDED(hr) && imported.Items().empty())
            reason = "The drawing holds no lines, circles, arcs or polylines.";
        else if (SUCCEEDED(hr) && drawing->Items().size() + imported.Items().size() > Drawing::kMaxItems)
            reason = "The plan would hold " +
                     GroupedNumber(drawing->Items().size() + imported.Items().size()) +
                     " items; a plan holds at most " + GroupedNumber(Drawing::kMaxItems) + ".";
        else if (SUCCEEDED(hr))
            items = imported.Items();
    }
    // An empty list stands for every failure: a file that could not be read, one without usable
    // items, or one that would take the plan past its limit. A total of exactly kMaxItems is still
    // accepted. The reason was filled in by the importer or by the tests above.
    if (items.empty())
    {
        WriteDiagnosticLine("Import DXF: ", path.narrow(), " was not imported. ", reason);
        ::MessageBox(GetHandle(), ORX::String(file + " was not imported.\n\n" + reason),
                     ORX::String("Import DXF"), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // All items go in with a single action, so the import is executed as one step.
    return Execute(new PlanAddItemsAction(drawing, std::move(items), "Import DXF")) == S_OK;
}

void DrawingControl::ImportDXF()
{
    TOpenSaveDialog::TData data(OFN_FILEMUSTEXIST, "Autocad drawing file (ascii) (*.dxf)|*.dxf|", {}, {},
                                "*.dxf");
    TFileOpenDialog dialog(this, data);
    // Cancelling either the file dialog or the options ends the import before the file is opened.
    // The units start as metres and the options dialog may change them.
    if (dialog.Execute() != IDOK)
        return;
    DWORD units = static_cast<DWORD>(DrawingUnits::Meters);
    if (!ImportDXFOptions(this, units))
        return;
    ImportDxfFile(data.FileName, units);
}

void DrawingControl::ShowContextMenu(const TPoint &screen)
{
    Drawing *drawing = GetDrawing();
    if (!drawing)
        return;
    auto *layered = dynamic_cast<LayeredDrawing *>(drawing);
    TPopupMenu jump;
    jump.AppendMenu(MF_STRING, kGoToOrigin, "Go to Origin");
    jump.AppendMenu(MF_STRING, kGoToPoint, "Go to (x, y)");
    TPopupMenu zoom;
    zoom.AppendMenu(MF_STRING, kZoomInCommand, "Zoom in");
    zoom.AppendMenu(MF_STRING, kZoomOutCommand, "Zoom out");
    zoom.AppendMenu(MF_STRING, kZoomAllCommand, "Zoom all");
    zoom.AppendMenu(MF_STRING, kRedrawCommand, "Redraw");
    TPopupMenu selection;
    selection.AppendMenu(MF_STRING, kSpread, "Spread");
    selection.AppendMenu(MF_STRING, kDeleteSelection, "Delete");
    selection.AppendMenu(MF_STRING, kFocusHere, "Focus Here");
    selection.AppendMenu(MF_STRING, kEditTextSize, "Edit Text Size");
    TPopupMenu fixtures;
    fixtures.AppendMenu(MF_STRING, kRenumber, "Renumber...");
    fixtures.AppendMenu(MF_STRING, kAssignPosition, "Assign Position...");
    fixtures.AppendMenu(MF_SEPARATOR);
    fixtures.AppendMenu(MF_STRING, kPatch, "Patch channels...");
    fixtures.AppendMenu(MF_STRING, kUnpatch, "Unpatch channels...");
    TPopupMenu classes;
    if (layered)
    {
        // A class's command is kFirstItemClass plus its index, and the default case below
        // subtracts it again: index 3 is sent as kFirstItemClass + 3 and toggles class 3. The
        // check marks show the classes drawn at present.
        const std::vector<ORX::String> names = layered->GetItemClassNames();
        for (std::size_t i = 0; i < names.size(); ++i)
            classes.AppendMenu(MF_STRING | (layered->IsItemClassShown(static_cast<WORD>(i)) ? MF_CHECKED : 0),
                               kFirstItemClass + static_cast<UINT>(i), names[i]);
    }
    const bool anySelected = drawing->AnySelected();
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING, kDeselectAll, "Deselect All");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kImportDxf, "Import DXF");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(jump, "Jump");
    menu.AppendMenu(zoom, "Zoom");
    // Selection and Fixtures exclude each other: the first can be opened only with something
    // selected, the second only with nothing selected.
    menu.AppendMenu(selection, "Selection", anySelected ? MF_STRING : MF_GRAYED);
    menu.AppendMenu(fixtures, "Fixtures ", anySelected ? MF_GRAYED : MF_STRING);
    menu.AppendMenu(classes, "Classes");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, kPreferences, "Preferences");
    // TPM_RETURNCMD makes the call wait and return the chosen id instead of sending a command
    // message. Closing the menu without a choice returns 0.
    const UINT chosen = static_cast<UINT>(
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, screen, GetHandle()));
    switch (chosen)
    {
    case kDeselectAll:
        drawing->DeselectAll();
        break;
    case kImportDxf:
        ImportDXF();
        break;
    case kGoToOrigin:
        GoTo(drawing->Origin());
        break;
    case kGoToPoint: {
        Point point;
        if (RunPointDialog(this, point, PointDialogKind::Absolute) == IDOK)
            GoTo(point);
        break;
    }
    case kZoomInCommand:
        ZoomIn();
        break;
    case kPreferences:
        ShowDrawingPreferences(this, *this);
        break;
    case kZoomOutCommand:
        ZoomOut();
        break;
    case kZoomAllCommand:
        ZoomAll();
        break;
    case kSpread:
        if (ActionBase *action = MakeSpreadAction(*drawing))
            Execute(action);
        break;
    case kDeleteSelection:
        DeleteItems(drawing->GetSelection());
        break;
    case kEditTextSize:
        EditTextSize();
        break;
    // Uses the place where the menu was opened, not where the cursor stands after the choice, and
    // turns it from screen pixels through the pane's client area into drawing metres.
    case kFocusHere: {
        Point point;
        if (DrawingCanvess *canvas = GetCanvas())
            canvas->DeviceToWorld(ScreenToClient(mPane->GetHandle(), screen), point);
        if (ActionBase *action = MakePointSelectionAction(*drawing, point))
            Execute(action);
        break;
    }
    default:
        if (layered && chosen >= kFirstItemClass && chosen < kFirstItemClass + LayeredDrawing::kItemClasses)
            layered->ToggleItemClass(static_cast<WORD>(chosen - kFirstItemClass));
        break;
    }
}
