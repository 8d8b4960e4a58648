#pragma once
// The "Mover Control" view: the moving lights (channels with both pan and tilt) among the channels
// selected in the live mimic, listed as "Channel n", and a pan and tilt pad bound to the one chosen in the
// list. The pad moves that channel's pan and tilt through the show's mimic, each move one undoable step.
// The user's last pick is chosen again whenever it is listed after a selection change; otherwise the
// first listed channel is. GUI thread only.

#include "kscore/engine/IMimicObserver.h"
#include "kscore/views/LevelsTickObserver.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/TListBox.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

#include <vector>

struct IChannelMimic;
struct IKestraneDocument;

// A square pad: x is the bound channel's pan, y its tilt, from 0 at the left and top to full at the right
// and bottom. A click or a drag with the left button moves the channel there; the mark shows where the
// channel's output stands.
class PositionPad final : public TWindow
{
public:
    PositionPad(TWindow *parent, IKestraneDocument *show);

    // -1 binds none.
    void SetChannel(LONG channel);
    LONG GetChannel() const { return mChannel; }
    // Moves the bound channel's pan and tilt to the point of the pad.
    void MoveTo(const TPoint &point);
    // Reads the bound channel's pan and tilt from the show's output and moves the mark there when it
    // changed.
    void FollowOutput();
    // The mark's point, (-1, -1) while no channel is bound.
    TPoint GetMark() const { return mMark; }

    void EvLButtonDown(UINT keys, const TPoint &point);
    void EvMouseMove(UINT keys, const TPoint &point);
    void EvPaint();
    DECLARE_RESPONSE_TABLE(PositionPad);

private:
    IKestraneDocument *mShow;
    LONG mChannel = -1;
    TPoint mMark{-1, -1};
    LevelsTickObserver mTick;
};

class PositionMoverView final : public UnownedComObject<IMimicObserver>, public TWindow, public ViewBase
{
public:
    static constexpr int kListId = 100;

    PositionMoverView(TWindow *parent, IDocument *document, TModule *module);
    ~PositionMoverView() override;

    HRESULT OnMimicRangeChanged(DWORD, DWORD, DWORD, DWORD) override;
    HRESULT OnMimicReset() override;

    TListBox &List() { return *mList; }
    PositionPad &Pad() { return *mPad; }
    LONG GetChosenChannel() const { return mChosenChannel; }

    void EvSize(UINT sizeType, const TSize &size);
    void ListSelChange();
    DECLARE_RESPONSE_TABLE(PositionMoverView);

protected:
    void SetupWindow() override;

private:
    void refill();
    void bindPad();

    IKestraneDocument *mShow;
    IChannelMimic *mMimic = nullptr;
    PositionPad *mPad;
    TListBox *mList;
    // The channels each row stands for.
    std::vector<DWORD> mListed;
    int mChosenRow = -1;
    LONG mChosenChannel = -1;
};
