#pragma once
// The small modeless dialog that a macro player shows while a macro plays for longer than its first
// time slice or waits: a status line, a gauge that fills during a timed wait and "&Stop", which stops
// the player at once. It is the player's progress display (IMacroPlayerProgress).
//
// Its life is that of its window as much as of the player's reference: the last release deletes the
// dialog, and with it the window, which may happen inside one of its own handlers (the player lets go of
// it while "&Stop" is being handled); the window layer lets a window object go inside its own dispatch.

#include "platform/com/ComObject.h"
#include "platform/owl/TDialog.h"
#include "zaf/interfaces/IMacroPlayer.h"
#include "zaf/interfaces/IMacroPlayerProgress.h"

class TGauge;
class TStatic;

namespace MacroProgressDlgId {
inline constexpr int Gauge = 700;
inline constexpr int Status = 701;
} // namespace MacroProgressDlgId

// The dialog's own part; the object made is a COM object on it (the first entry of a ComObject list, whose
// id is IMacroPlayerProgress's), counting from 0.
class MacroProgressDlg : public TDialog, public IMacroPlayerProgress
{
public:
    static constexpr UINT_PTR kTimerId = 1;
    static constexpr UINT kTimerPeriod = 100;

    // Made modeless at once over the parent, with no reference yet; the player is not counted (it owns
    // the dialog).
    static IMacroPlayerProgress *Make(IMacroPlayer *player, HWND parent);

    HRESULT StepBegins() override;
    HRESULT CloseProgress() override;
    HRESULT ShowWait(SHORT timed, IAutoORXString *text) override;
    HRESULT EndWaitDisplay() override;

    // Stops the player, then closes the dialog; at most one at a time in the process.
    void CmCancel() override;

    DECLARE_RESPONSE_TABLE(MacroProgressDlg);

protected:
    MacroProgressDlg(TWindow *parent, IMacroPlayer *player);
    // Stops the wait timer and closes the window.
    ~MacroProgressDlg() override;

    void SetupWindow() override;

private:
    void EvTimer(UINT_PTR id);
    void stopTimer();

    IMacroPlayer *mPlayer;
    TStatic *mStatus;
    TGauge *mGauge;
    UINT_PTR mTimer = 0;
};
