/*
 * Keeps the latest video picture and draws it letterboxed on black. PresentFrame stores the
 * picture and asks for a repaint, and EvPaint draws it later, so of several pictures arriving
 * between two paints just the last is seen. PlaceVideo fixes the drawing area; while that area is
 * empty the view stays black. The constructor and destructor put the view into the shared output
 * list and take it out again.
 */
#include "trovix/MediaOutputView.h"

#include "platform/owl/TPaintDC.h"
#include "platform/owl/TPopupMenu.h"

#include <QPainter>
#include <QRect>

// clang-format off
DEFINE_RESPONSE_TABLE1(MediaOutputView, TWindow)
    EV_WM_PAINT,
    EV_WM_ERASEBKGND,
    EV_WM_CONTEXTMENU,
END_RESPONSE_TABLE;
// clang-format on

MediaOutputView::MediaOutputView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document)
{
    AddOutputView(this);
}

MediaOutputView::~MediaOutputView()
{
    RemoveOutputView(this);
}

void MediaOutputView::PresentFrame(const QImage &frame)
{
    mFrame = frame;
    ++mFrames;
    if (GetHandle())
        InvalidateRect(mVideoRect, false);
}

void MediaOutputView::PlaceVideo()
{
    mVideoRect = GetHandle() ? GetClientRect() : TRect();
    if (GetHandle())
        Invalidate(false);
}

void MediaOutputView::EvPaint()
{
    TPaintDC dc(*this);
    QPainter &painter = dc.GetPainter();
    const TRect client = GetClientRect();
    painter.fillRect(QRect(client.left, client.top, client.Width(), client.Height()), Qt::black);
    if (mFrame.isNull() || mVideoRect.Width() <= 0 || mVideoRect.Height() <= 0)
        return;
    // The picture keeps its proportions, centred in the video's area.
    const QSize fitted = mFrame.size().scaled(mVideoRect.Width(), mVideoRect.Height(), Qt::KeepAspectRatio);
    // A 1920 x 1080 picture in an 800 x 600 area at 0,0 is fitted to 800 x 450, so left is 0 and
    // top is (600 - 450) / 2 = 75.
    const QRect target(mVideoRect.left + (mVideoRect.Width() - fitted.width()) / 2,
                       mVideoRect.top + (mVideoRect.Height() - fitted.height()) / 2, fitted.width(),
                       fitted.height());
    painter.drawImage(target, mFrame);
}

bool MediaOutputView::EvEraseBkgnd(TDC &)
{
    // The paint fills the whole window.
    return false;
}

void MediaOutputView::EvContextMenu(HWND, const TPoint &point)
{
    TPopupMenu menu;
    menu.AppendMenu(MF_STRING | (mFullScreen ? MF_CHECKED : 0), kFullScreenCommand,
                    ORX::String("Full Screen"));
    // TPM_RETURNCMD makes the call give back the chosen command, or 0 when the menu is dismissed,
    // which then changes nothing.
    const int chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, point, GetHandle());
    if (chosen != static_cast<int>(kFullScreenCommand))
        return;
    if (TWindow *frame = GetParent())
        frame->SendMessage(WM_USER, mFullScreen ? 0 : 1, 0);
    mFullScreen = !mFullScreen;
}
