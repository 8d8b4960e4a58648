#pragma once
// The panel the show is run from: a column of playback buttons (Back, Hold, Go, Record, the four Load
// buttons, the two Cut buttons) beside the cue list, and, when asked for, a strip above them with an
// "Unload" button and a grid of the running cues with their progress ("Up: 50% , Dn: 100% "). Go, Hold
// and Back act on the cue manager; the Load, Cut and Unload buttons send the show the same framework
// messages a macro sends; Record runs the show's Record command. The progress column repaints on every
// levels-updated tick of the show document class. GUI thread only.

#include "kscore/windows/CueWindow.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ZAFCppEventHandler.h"
#include "zaf/client/ZAFMessageSender.h"

#include <vector>

class ButtonWindow;
class TCommandEnabler;
struct ISubject;

class CueControl : public TWindow, public ZAFCppEventHandler
{
public:
    // The buttons' and the panel's commands.
    enum Command : UINT
    {
        kMoveUp = 100,
        kMoveDown = 101,
        kManualFade = 102,
        kAutoFade = 103,
        kGo = 104,
        kHold = 105,
        kBack = 106,
        kLoadFirst = 107,
        kLoadLast = 108,
        kLoadPrevious = 109,
        kLoadNext = 110,
        kUnload = 111,
        kCutNext = 112,
        kCutPrevious = 113,
        kRecord = 114,
        kAppendCue = 200,
        kAppendCueLast = 204,
    };
    // Construction flag: the running-cue strip is wanted.
    static constexpr int kRunningCues = 1;
    static constexpr int kDefaultButtonColumn = 110;
    // The running-cue grid's columns.
    static constexpr int kCueColumn = 1;
    static constexpr int kNameColumn = 2;
    static constexpr int kProgressColumn = 3;
    static constexpr int kStripRows = 4;

    CueControl(TWindow *parent, IKestraneDocument *show, CueWindowObserver *observer,
               const std::vector<COMPtr<ICueClass>> &cueClasses, int flags);
    ~CueControl() override;

    CueWindow *GetCueWindow() const { return mCueList; }
    // Null without the strip.
    NKGrid::Latticor *GetRunningCues() const { return mRunningGrid; }
    ButtonWindow *GetButtons() const { return mButtons; }
    ButtonWindow *GetUnloadButton() const { return mUnloadButton; }
    void SetButtonColumnWidth(int width) { mButtonColumn = width; }
    int GetButtonColumnWidth() const { return mButtonColumn; }

    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    void EvCommandEnable(TCommandEnabler &enabler) override;

    ZAF_DECLARE_EVENT_TABLE(ZAFEventHandlerBase)

protected:
    void EvSize(UINT sizeType, const TSize &size);
    void EvPaint();

private:
    void onLevelsUpdated();
    void layout();
    bool isProtected();
    int cueCount();
    void setFadeType(bool manual);

    ZAFMessageSender mSender;
    COMPtr<IKestraneDocument> mShow;
    COMPtr<IContainer> mCues;
    COMPtr<ICueManager> mCueManager;
    std::vector<COMPtr<ICueClass>> mCueClasses;
    COMPtr<ISubject> mClassSubject;
    CueWindow *mCueList = nullptr;
    NKGrid::Latticor *mRunningGrid = nullptr;
    ButtonWindow *mUnloadButton = nullptr;
    ButtonWindow *mButtons = nullptr;
    int mWidth = 0;
    int mHeight = 0;
    int mButtonColumn = kDefaultButtonColumn;

    DECLARE_RESPONSE_TABLE(CueControl);
};
