#pragma once
// The window that media plays into: black, with the pictures of the video playing fitted into the area it
// had when the playback started (a later change of its size leaves them as they are until the next
// playback). It is in the list of media outputs from its making to its end, so a media cue plays into the
// first of them that is open. Its context menu has one entry, "Full Screen", checked while the view covers
// the screen: choosing it asks the frame that holds the view (its parent) to cover the whole screen, or to
// go back. GUI thread only.

#include "platform/owl/TWindow.h"
#include "trovix/MediaOutputList.h"
#include "zaf/client/ViewBase.h"

#include <QImage>

class MediaOutputView : public TWindow, public ViewBase, public MediaOutput
{
public:
    // The context menu's entry.
    static constexpr UINT kFullScreenCommand = 100;

    MediaOutputView(TWindow *parent, IDocument *document, TModule *module = nullptr);
    ~MediaOutputView() override;

    // MediaOutput
    void PresentFrame(const QImage &frame) override;
    void PlaceVideo() override;

    bool IsFullScreen() const { return mFullScreen; }
    // Where the pictures go, in client coordinates; empty before the first playback.
    const TRect &VideoRect() const { return mVideoRect; }
    // How many pictures the view has been handed.
    int FrameCount() const { return mFrames; }

    void EvPaint();
    bool EvEraseBkgnd(TDC &dc);
    void EvContextMenu(HWND window, const TPoint &point);

private:
    QImage mFrame;
    TRect mVideoRect;
    int mFrames = 0;
    bool mFullScreen = false;

    DECLARE_RESPONSE_TABLE(MediaOutputView);
};
