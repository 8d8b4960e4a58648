#pragma once
// One page of the mimic window's panes: a pane filling the page with a vertical scroll bar along its right
// edge and a horizontal one along its bottom, each shown by a bit of the flags (1 vertical, 2 horizontal).
// The bars report their positions to the pane through the callbacks the window sets. GUI thread.

#include "kscore/lib/windows/OwlScrollBar.h"
#include "platform/owl/TWindow.h"

#include <functional>

class MimicViewMode : public TWindow, public OWLUtil::ScrollBarClient
{
public:
    static constexpr DWORD kVertical = 1;
    static constexpr DWORD kHorizontal = 2;
    static constexpr int kHorizontalId = 100;
    static constexpr int kVerticalId = 101;

    MimicViewMode(TWindow *parent, DWORD flags);

    // The pane (a child of this page, made by the caller) that fills the page.
    void SetPane(TWindow *pane) { mPane = pane; }
    TWindow *GetPane() const { return mPane; }
    OWLUtil::ScrollBar *GetHorizontalBar() const { return mHorizontal; }
    OWLUtil::ScrollBar *GetVerticalBar() const { return mVertical; }
    // Told of the bars' new positions, and after every layout of the page.
    std::function<void(int)> onHorizontal;
    std::function<void(int)> onVertical;
    std::function<void()> onLayout;

    void HorizontalPosition(int position) override;
    void VerticalPosition(int position) override;

    DECLARE_RESPONSE_TABLE(MimicViewMode);

protected:
    void SetupWindow() override;

private:
    void EvSize(UINT sizeType, const TSize &size);
    void Layout();

    DWORD mFlags;
    TWindow *mPane = nullptr;
    OWLUtil::ScrollBar *mHorizontal;
    OWLUtil::ScrollBar *mVertical;
};
