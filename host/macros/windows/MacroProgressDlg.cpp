#include "host/macros/windows/MacroProgressDlg.h"

#include "platform/com/COMPtr.h"
#include "platform/owl/TGauge.h"
#include "platform/owl/TStatic.h"
#include "platform/owl/WindowHandles.h"

namespace {
using namespace MacroProgressDlgId;

constexpr char kPlaying[] = "Playing Macro...";

const DialogItem kProgressItems[] = {
    {"msctls_progress32", Gauge, "", 7, 7, 150, 10, 0},
    {"static", Status, "", 7, 22, 150, 8, SS_LEFT | SS_NOPREFIX},
    {"button", IDCANCEL, "&Stop", 165, 7, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogResource kProgressDialog{"Playing Macro", 0, 0, 222, 36, WS_POPUP | WS_CAPTION | WS_VISIBLE, 8,
                                     kProgressItems};

// GUI thread only: one cancel at a time in the process.
bool sCancelling = false;
} // namespace

// clang-format off
DEFINE_RESPONSE_TABLE1(MacroProgressDlg, TDialog)
    EV_WM_TIMER,
END_RESPONSE_TABLE;
// clang-format on

MacroProgressDlg::MacroProgressDlg(TWindow *parent, IMacroPlayer *player)
    : TDialog(parent, kProgressDialog), mPlayer(player), mStatus(new TStatic(this, Status)),
      mGauge(new TGauge(this, Gauge))
{
}

MacroProgressDlg::~MacroProgressDlg()
{
    stopTimer();
    Destroy();
}

IMacroPlayerProgress *MacroProgressDlg::Make(IMacroPlayer *player, HWND parent)
{
    IMacroPlayerProgress *dialog = new ComObject<MacroProgressDlg>(GetWindowPtr(parent), player);
    auto *window = static_cast<MacroProgressDlg *>(dialog);
    // Not one of the parent window object's children, which would delete it with themselves while the
    // player may still hold it: the dialog goes with its last reference. The parent window still owns
    // it, so it stands over that window rather than wherever the window system puts an unowned one.
    window->SetParent(nullptr);
    window->SetOwner(parent);
    if (!window->Create())
    {
        COMPtr<IMacroPlayerProgress> dropped(dialog);
        return nullptr;
    }
    return dialog;
}

void MacroProgressDlg::SetupWindow()
{
    TDialog::SetupWindow();
    mStatus->SetText(ORX::String(kPlaying));
    mGauge->SetRange(0, 100);
    mGauge->Show(SW_HIDE);
}

HRESULT MacroProgressDlg::StepBegins()
{
    return S_OK;
}

HRESULT MacroProgressDlg::CloseProgress()
{
    CmCancel();
    return S_OK;
}

HRESULT MacroProgressDlg::ShowWait(SHORT timed, IAutoORXString *text)
{
    mStatus->SetText(text ? *text : ORX::String());
    if (timed)
    {
        stopTimer();
        mTimer = SetTimer(kTimerId, kTimerPeriod);
        mGauge->SetValue(0);
        mGauge->Show(SW_SHOW);
    }
    return S_OK;
}

HRESULT MacroProgressDlg::EndWaitDisplay()
{
    mStatus->SetText(ORX::String(kPlaying));
    stopTimer();
    mGauge->Show(SW_HIDE);
    return S_OK;
}

void MacroProgressDlg::stopTimer()
{
    if (mTimer)
        KillTimer(mTimer);
    mTimer = 0;
}

void MacroProgressDlg::EvTimer(UINT_PTR id)
{
    if (id != kTimerId || !mPlayer)
        return;
    double percent = 0;
    mPlayer->GetWaitProgress(&percent);
    mGauge->SetValue(static_cast<int>(percent));
}

void MacroProgressDlg::CmCancel()
{
    if (sCancelling)
        return;
    // The player lets go of the dialog while it stops; the dialog stays until this handler is done.
    AddRef();
    sCancelling = true;
    if (mPlayer)
        mPlayer->Stop();
    sCancelling = false;
    stopTimer();
    Destroy();
    Release();
}
