#pragma once
// "Event Sources": one row for each periodic step source of the show, in the order of the show's step
// sources (the others, such as the DMX-input sources, get none). Each row has a button that opens the
// source's own period dialog, a button that starts or stops the source and shows whether it runs, and a
// slider and an edit that both show and set the source's period (100 to 5000 ms). Everything takes effect
// at once; there is no OK or Cancel. One window exists per show; asking again brings it to the top, and a
// window closed is made anew, its rows read again. The window closes with its show, and hides while a view
// of another show is in front (nothing on it tells whose it is), coming back with its show's views.

#include "kscore/document/ShowWindows.h"
#include "kscore/lib/windows/WindowHiding.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

#include <vector>

class ADJEdit;
class AdjusterSlider;
class TButton;
struct IKestraneDocument;
struct IStepSource;

namespace StepSourcesId {
// Row k's buttons, slider and edit.
inline constexpr int FirstProperties = 100;
inline constexpr int FirstStart = 200;
inline constexpr int MaxRows = 99;
inline int Slider(int row)
{
    return 2 + 3 * row;
}
inline int Edit(int row)
{
    return 3 + 3 * row;
}
} // namespace StepSourcesId

class SetupPeriodicStepSourcesDlg final : public TDialog
{
public:
    static constexpr const char *kRunning = "Running";
    static constexpr const char *kStopped = "Stopped";

    // The show's window, shown and raised, made over the parent when the show has none; null when it could
    // not be made.
    static SetupPeriodicStepSourcesDlg *Show(TWindow *parent, IKestraneDocument *show,
                                             TModule *module = nullptr);
    // The show's window while it is open, else null.
    static SetupPeriodicStepSourcesDlg *Of(IKestraneDocument *show);

    ~SetupPeriodicStepSourcesDlg() override;

    std::size_t RowCount() const { return mSources.size(); }
    IStepSource *Source(std::size_t row) const { return mSources[row].get(); }

    // The buttons of the rows; every other command as a dialog's.
    LRESULT EvCommand(UINT id, HWND control, UINT notifyCode) override;
    // Escape and the close box close the window and free it. The window has no default and no OK button,
    // so Return in a period field only hands the period over and presses no row's button.
    void CmOk() override;
    void CmCancel() override;

protected:
    void SetupWindow() override;

private:
    SetupPeriodicStepSourcesDlg(TWindow *parent, IKestraneDocument *show, TModule *module);

    void showState(std::size_t row);

    COMPtr<IKestraneDocument> mShow;
    WindowHiding mHiding{*this};
    ShowWindowLink mShowLink;
    std::vector<COMPtr<IStepSource>> mSources;
    std::vector<TButton *> mStartButtons;
};

// The show's "Setup|Event Sources..." command. E_FAIL when the window cannot be made.
HRESULT ShowEventSources(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
