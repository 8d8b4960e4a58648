/*
 * Lays out, paints and drives small items that have no widget of their own, all within one window.
 * LayoutSession turns each gadget's desired size into bounds, and painting, hit testing and
 * repainting all work from those bounds. A mouse press ties one gadget to the window until the
 * button is released or the capture is lost. A button gadget released inside its bounds is
 * activated, and its command is posted to the window's parent. State changes only invalidate the
 * bounds; the drawing happens in EvPaint.
 */
#include "platform/owl/TGadgetWindow.h"

#include "platform/Module.h"
#include "platform/Resources.h"
#include "platform/owl/TColor.h"
#include "platform/owl/TDC.h"
#include "platform/owl/TDecoratedFrame.h"
#include "platform/owl/TModule.h"
#include "platform/owl/TPaintDC.h"

#include <QApplication>
#include <QFontMetrics>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QStyleOptionButton>
#include <QWidget>

#include <algorithm>
#include <utility>

TGadget::TGadget(int id) : mId(id) {}

void TGadget::SetEnabled(bool enabled)
{
    if (mEnabled == enabled)
        return;
    mEnabled = enabled;
    Invalidate();
}

void TGadget::GetDesiredSize(TSize &size)
{
    size = GetOuterSizes();
}

void TGadget::Paint(TDC &) {}

void TGadget::Invalidate(bool erase)
{
    // A gadget not yet inserted, or whose window is not yet created, has nothing to repaint; the
    // first paint shows its current state.
    if (mWindow && mWindow->IsCreated())
        mWindow->InvalidateRect(mBounds, erase);
}

void TGadget::MouseEnter(UINT, const TPoint &) {}
void TGadget::MouseLeave(UINT, const TPoint &) {}
void TGadget::LButtonDown(UINT, const TPoint &) {}
void TGadget::LButtonUp(UINT, const TPoint &) {}

TButtonGadget::TButtonGadget(int id, TType type, bool enabled, TState state)
    : TGadget(id), mType(type), mState(state)
{
    SetEnabled(enabled);
}

// Sets the look only: no command is posted, so code can change the state without setting off the
// button's action.
void TButtonGadget::SetButtonState(TState state)
{
    if (mState == state)
        return;
    mState = state;
    Invalidate(false);
}

void TButtonGadget::GetDesiredSize(TSize &size)
{
    TGadget::GetDesiredSize(size);
    TSize glyph = GetGlyphSize();
    // A side whose shrink-wrap flag is off keeps just the outer size from TGadget. Without a glyph
    // a wrapped side is the outer size plus 16 plus twice kBorder.
    if (ShrinkWrapWidth)
        size.cx += glyph.cx + 2 * kBorder;
    if (ShrinkWrapHeight)
        size.cy += glyph.cy + 2 * kBorder;
}

// Either failure returns before mGlyph is touched, so an earlier glyph stays. The layout reads the
// glyph's size when it runs, so a glyph set after Insert counts from the next LayoutSession.
bool TButtonGadget::SetGlyph(TModule *module, UINT resourceId)
{
    if (!module)
        module = TWindow::GetApplication();
    const HMODULE handle = module ? module->GetHandle() : kProgramModule;
    const std::string location =
        BitmapLocation(LoadBitmapW(handle, ResourceName(static_cast<WORD>(resourceId))));
    if (location.empty())
        return false;
    QImageReader reader(QString::fromStdString(location));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    TBitmap glyph(image.width(), image.height());
    // The picture is converted to the format the new TBitmap already has, so the bitmap keeps its
    // own pixel format whatever the file holds.
    glyph.GetImage() = image.convertToFormat(glyph.GetImage().format());
    mGlyph = glyph;
    return true;
}

TSize TButtonGadget::GetGlyphSize() const
{
    return mGlyph ? mGlyph->Size() : TSize(16, 16);
}

void TButtonGadget::Paint(TDC &dc)
{
    const bool sunk = mPressed || mState == Down;
    DrawThemedButton(dc, GetBounds(), sunk, {}, GetEnabled());
    if (!mGlyph)
        return;
    const TRect &b = GetBounds();
    const TSize size = mGlyph->Size();
    // Centres the glyph and moves it one pixel right and down while sunk. With left 10, width 24
    // and a glyph 16 wide, x is 14, or 15 when sunk.
    const int x = b.left + (b.Width() - size.cx) / 2 + (sunk ? 1 : 0);
    const int y = b.top + (b.Height() - size.cy) / 2 + (sunk ? 1 : 0);
    QPixmap picture = QPixmap::fromImage(mGlyph->GetImage());
    if (!GetEnabled())
    {
        QStyleOption option;
        option.palette = QApplication::palette();
        picture = QApplication::style()->generatedIconPixmap(QIcon::Disabled, picture, &option);
    }
    dc.GetPainter().drawPixmap(x, y, picture);
}

void TButtonGadget::MouseEnter(UINT, const TPoint &) {}

void TButtonGadget::MouseLeave(UINT, const TPoint &) {}

// Only records the press; what the button does waits for LButtonUp, so the user can still slide
// off to cancel.
void TButtonGadget::LButtonDown(UINT, const TPoint &)
{
    if (!GetEnabled())
        return;
    mPressed = true;
    Invalidate(false);
}

void TButtonGadget::LButtonUp(UINT, const TPoint &point)
{
    if (!mPressed)
        return;
    // Released outside the bounds, the button just springs back: neither its state changes nor a
    // command goes out.
    if (GetBounds().Contains(point))
        Activate(point);
    else
        CancelPressed(point, false);
}

// TGadgetWindow::EvCaptureChanged calls this when the capture goes elsewhere in mid-press; no
// release will follow, so the press is dropped without activating.
void TButtonGadget::PressLost()
{
    if (mPressed)
        CancelPressed(TPoint(), false);
}

void TButtonGadget::CancelPressed(const TPoint &, bool)
{
    mPressed = false;
    Invalidate(false);
}

void TButtonGadget::Activate(const TPoint &point)
{
    // A NonExclusive button flips on each activation, before its command is posted, so the handler
    // already reads the new state.
    if (mType == NonExclusive)
        SetButtonState(mState == Up ? Down : Up);
    else if (mType == SemiExclusive && mState == Down)
        SetButtonState(Up);
    CancelPressed(point, true);
    if ((mType == Exclusive || mType == SemiExclusive) && mState != Down)
        return;
    if (GetEnabled())
        PostCommand();
}

// The command is posted, not sent, so its handler runs after the mouse handling has finished. The
// zero lParam means no control handle, which makes a parent TFrameWindow route it like a menu
// command.
void TButtonGadget::PostCommand()
{
    TGadgetWindow *window = GetGadgetWindow();
    if (window && window->GetParent())
        window->GetParent()->PostMessage(WM_COMMAND, static_cast<WPARAM>(GetId()), 0);
}

TSeparatorGadget::TSeparatorGadget(int size) : mSize(size)
{
    // A disabled gadget is passed over by EvLButtonDown, so a separator never captures the mouse.
    SetEnabled(false);
}

// Asks for mSize along the line and the window's whole client across it. The client is known only
// once the window is created, so SetupWindow and EvSize lay out again.
void TSeparatorGadget::GetDesiredSize(TSize &size)
{
    const TGadgetWindow *window = GetGadgetWindow();
    const TRect client = window && window->IsCreated() ? window->GetClientRect() : TRect();
    if (window && window->GetDirection() == TGadgetWindow::Vertical)
        size = TSize(client.Width(), mSize);
    else
        size = TSize(mSize, client.Height());
}

void TSeparatorGadget::Paint(TDC &dc)
{
    const TRect &b = GetBounds();
    const TPen shadow(TColor(GetSysColor(COLOR_BTNSHADOW)));
    const TPen highlight(TColor(GetSysColor(COLOR_BTNHIGHLIGHT)));
    const TGadgetWindow *window = GetGadgetWindow();
    if (window && window->GetDirection() == TGadgetWindow::Vertical)
    {
        // A shadow line with a highlight line right after it looks like a groove in the middle of
        // the bounds. With top 0 and height 8 they fall on y 3 and 4.
        const int y = b.top + b.Height() / 2 - 1;
        dc.SelectObject(shadow);
        dc.MoveTo(b.left + kBorder, y);
        dc.LineTo(b.right - kBorder, y);
        dc.SelectObject(highlight);
        dc.MoveTo(b.left + kBorder, y + 1);
        dc.LineTo(b.right - kBorder, y + 1);
        return;
    }
    const int x = b.left + b.Width() / 2 - 1;
    dc.SelectObject(shadow);
    dc.MoveTo(x, b.top + kBorder);
    dc.LineTo(x, b.bottom - kBorder);
    dc.SelectObject(highlight);
    dc.MoveTo(x + 1, b.top + kBorder);
    dc.LineTo(x + 1, b.bottom - kBorder);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TGadgetWindow, TWindow)
    EV_WM_PAINT,
    EV_WM_SIZE,
    EV_WM_MOUSEMOVE,
    EV_WM_LBUTTONDOWN,
    EV_WM_LBUTTONUP,
    EV_WM_TIMER,
    EV_WM_CAPTURECHANGED,
END_RESPONSE_TABLE;
// clang-format on

TGadgetWindow::TGadgetWindow(TWindow *parent, TTileDirection direction, TModule *module)
    : TWindow(parent, {}, module), mDirection(direction)
{
}

TGadgetWindow::~TGadgetWindow() = default;

void TGadgetWindow::Insert(TGadget &gadget)
{
    // The window is set before the layout because GetDesiredSize may ask for it, as a separator
    // does. The list holds the gadget in a smart pointer, so it must be made with new and not be
    // deleted by the caller.
    gadget.mWindow = this;
    mGadgets.emplace_back(&gadget);
    LayoutSession();
}

TGadget *TGadgetWindow::GadgetWithId(int id) const
{
    // Gadgets are searched in the order of insertion, so the first one wins when ids repeat.
    for (const auto &gadget : mGadgets)
        if (gadget->GetId() == id)
            return gadget.get();
    return nullptr;
}

TGadget *TGadgetWindow::GadgetFromPoint(const TPoint &point) const
{
    for (const auto &gadget : mGadgets)
        if (gadget->GetBounds().Contains(point))
            return gadget.get();
    return nullptr;
}

// Places the gadgets one after another and starts a new line when the next would pass mWrapExtent.
// With an extent of 100 and three gadgets 40 long, the first two start at 0 and 40; the third
// would end at 120, so it starts the second line at 0.
void TGadgetWindow::LayoutSession()
{
    const bool horizontal = mDirection == Horizontal;
    // Along: the position on the line; across: where the line starts, and the line's thickness so far.
    int along = 0;
    int across = 0;
    int thickness = 0;
    // A separator asks for the whole client across the tool bar, which is two lines thick once the tool
    // bar wraps: on a wrapped bar it takes its line's thickness instead, and the next line starts where
    // the line's buttons end.
    std::vector<TGadget *> separators;
    // Separators wait until their line is complete, since only then is the thickness of its other
    // gadgets known. A line of separators alone has thickness 0 at this point, so they keep the
    // size they asked for.
    const auto endLine = [&](bool wrapped) {
        for (TGadget *separator : separators)
        {
            TRect bounds = separator->GetBounds();
            if (wrapped && thickness > 0)
                (horizontal ? bounds.bottom : bounds.right) = across + thickness;
            separator->SetBounds(bounds);
            thickness = std::max(thickness, horizontal ? bounds.Height() : bounds.Width());
        }
        separators.clear();
    };
    mLines = mGadgets.empty() ? 0 : 1;
    for (const auto &gadget : mGadgets)
    {
        TSize size;
        gadget->GetDesiredSize(size);
        const int length = horizontal ? size.cx : size.cy;
        // An extent of 0 turns wrapping off. The test on along lets a gadget longer than the
        // extent stand first on its line instead of leaving an empty line before it.
        if (mWrapExtent > 0 && along > 0 && along + length > mWrapExtent)
        {
            endLine(true);
            across += thickness;
            along = 0;
            thickness = 0;
            ++mLines;
        }
        if (horizontal)
            gadget->SetBounds(TRect(along, across, along + size.cx, across + size.cy));
        else
            gadget->SetBounds(TRect(across, along, across + size.cx, along + size.cy));
        along += length;
        if (dynamic_cast<TSeparatorGadget *>(gadget.get()))
            separators.push_back(gadget.get());
        else
            thickness = std::max(thickness, horizontal ? size.cy : size.cx);
    }
    // The last line counts as wrapped only if an earlier one was ended; on a single line
    // separators keep the full client size.
    endLine(mLines > 1);
    if (IsCreated())
        Invalidate();
}

void TGadgetWindow::SetWrapExtent(int extent)
{
    if (extent == mWrapExtent)
        return;
    mWrapExtent = extent;
    LayoutSession();
}

void TGadgetWindow::SetupWindow()
{
    TWindow::SetupWindow();
    // Layouts done before creation had no client rectangle for the separators to fill, so the
    // bounds are worked out again.
    LayoutSession();
}

TSize TGadgetWindow::GetTextExtent(const ORX::String &text) const
{
    // Before the window has a widget the application's font stands in, so sizes measured then can
    // differ from later ones.
    QFontMetrics metrics(GetWidget() ? GetWidget()->font() : QApplication::font());
    QString qt = QString::fromStdU16String(text.u16());
    return TSize(metrics.horizontalAdvance(qt), metrics.height());
}

int TGadgetWindow::GetFontHeight() const
{
    return QFontMetrics(GetWidget() ? GetWidget()->font() : QApplication::font()).height();
}

int TGadgetWindow::GetAverageCharWidth() const
{
    return QFontMetrics(GetWidget() ? GetWidget()->font() : QApplication::font()).averageCharWidth();
}

ORX::String TGadgetWindow::ToolTipOf(const TGadget &gadget) const
{
    // The gadget's own tip comes first, then the hint that a decorated frame parent has for the
    // same id; otherwise the tip is empty.
    if (!gadget.GetToolTip().empty())
        return gadget.GetToolTip();
    if (const auto *frame = dynamic_cast<const TDecoratedFrame *>(GetParent()))
        return frame->HintText(static_cast<UINT>(gadget.GetId()), htTooltip);
    return {};
}

void TGadgetWindow::EvPaint()
{
    TPaintDC dc(*this);
    dc.FillRect(GetClientRect(), TBrush(TColor(GetSysColor(COLOR_BTNFACE))));
    for (const auto &gadget : mGadgets)
        gadget->Paint(dc);
}

void TGadgetWindow::EvSize(UINT, const TSize &)
{
    DefaultProcessing();
    // Separators take their size from the client, so a resize changes their bounds even when
    // nothing wraps.
    LayoutSession();
}

void TGadgetWindow::EvMouseMove(UINT modKeys, const TPoint &point)
{
    TGadget *under = GadgetFromPoint(point);
    // Moves within the same gadget, or within the same empty area, end here, so enter, leave and
    // the tip change only at a border.
    if (under == mUnderMouse)
        return;
    if (mUnderMouse)
        mUnderMouse->MouseLeave(modKeys, point);
    mUnderMouse = under;
    // Qt shows the window's tip where the mouse rests: the tip of the gadget under it.
    SetToolTip(under ? ToolTipOf(*under) : ORX::String());
    if (under)
        under->MouseEnter(modKeys, point);
}

void TGadgetWindow::EvLButtonDown(UINT modKeys, const TPoint &point)
{
    TGadget *gadget = GadgetFromPoint(point);
    if (!gadget || !gadget->GetEnabled())
        return;
    mCaptured = gadget;
    mUnderMouse = gadget;
    // With the capture held, the release reaches this window even when the mouse has left it, so a
    // press always gets its end.
    SetCapture(GetHandle());
    gadget->LButtonDown(modKeys, point);
}

void TGadgetWindow::EvLButtonUp(UINT modKeys, const TPoint &point)
{
    TGadget *gadget = mCaptured;
    // Cleared before the capture is released: releasing it can bring EvCaptureChanged, which would
    // otherwise find the gadget and cancel the press before LButtonUp could activate it.
    mCaptured = nullptr;
    if (GetCapture() == GetHandle())
        ReleaseCapture();
    if (gadget)
        gadget->LButtonUp(modKeys, point);
}

void TGadgetWindow::EvCaptureChanged(HWND next)
{
    // The capture is still this window's own, so the press goes on.
    if (next == GetHandle())
        return;
    if (TGadget *gadget = std::exchange(mCaptured, nullptr))
        gadget->PressLost();
}

void TGadgetWindow::EvTimer(UINT_PTR id)
{
    // A timer belongs to the gadget whose id equals the timer's id; other timers are left to the
    // default processing.
    if (TGadget *gadget = GadgetWithId(static_cast<int>(id)))
        gadget->Timer();
    else
        DefaultProcessing();
}

void DrawThemedButton(TDC &dc, const TRect &rect, bool pushed, const ORX::String &text, bool enabled)
{
    QPainter &painter = dc.GetPainter();
    QStyleOptionButton option;
    option.rect = QRect(rect.left, rect.top, rect.Width(), rect.Height());
    option.text = QString::fromStdU16String(text.u16());
    option.state = QStyle::State_Raised;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    // Pushed replaces the raised flag instead of adding to it, as a style expects one or the
    // other. The button is drawn without a widget, so all it shows comes from this option.
    if (pushed)
        option.state = (option.state & ~QStyle::State_Raised) | QStyle::State_Sunken | QStyle::State_On;
    option.palette = QApplication::palette();
    QApplication::style()->drawControl(QStyle::CE_PushButton, &option, &painter, nullptr);
}
