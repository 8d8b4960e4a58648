#pragma once
// Long work on the GUI thread shown to the user: a dialog over its parent with a line naming the work
// under way, a gauge and Cancel. The work reports as it goes (Update); the dialog appears once the work
// has run longer than its delay, keeps the window system served while the work runs (repaints, moves, the
// Cancel click) and, while it stands, lets no other window of the program take the user's input, so
// nothing changes under the work. Cancel asks the work to stop; the work decides when it can. Work that
// cannot stop (it is done whole or not at all) offers no Cancel: Escape and the window's close do nothing.

#include "platform/owl/TDialog.h"

#include <chrono>
#include <cstdint>

class TGauge;
class TStatic;

namespace ProgressDialogId {
inline constexpr int Text = 101;
inline constexpr int Gauge = 102;
} // namespace ProgressDialogId

class TProgressDialog : public TDialog
{
public:
    static constexpr std::chrono::milliseconds kDefaultDelay{500};
    // How often, at most, the dialog is refreshed and the window system served.
    static constexpr std::chrono::milliseconds kServePeriod{40};

    TProgressDialog(TWindow *parent, const ORX::String &caption,
                    std::chrono::milliseconds delay = kDefaultDelay);
    ~TProgressDialog() override;

    // The line naming the work under way.
    void SetText(const ORX::String &text);
    // Whether the work can be asked to stop (it can unless told): without, the dialog shows no Cancel.
    void SetStoppable(bool stoppable);
    // The work has done that much of the total. Cheap to call often: the first call past the delay shows
    // the dialog, and the dialog is refreshed and the window system served at most every kServePeriod.
    // False once the user cancelled.
    bool Update(std::uint64_t done, std::uint64_t total);
    bool IsCancelled() const { return mCancelled; }
    // Whether the dialog has shown itself.
    bool IsShown() const { return mShown; }

protected:
    void SetupWindow() override;
    // Asks the work to stop; the dialog stays until the work ends.
    void CmCancel() override;

private:
    void showNow();
    void serve();
    // Cancel shown, or not and the dialog made as short as its line and gauge need.
    void showStop();

    ORX::String mCaption;
    ORX::String mText;
    TStatic *mLine;
    TGauge *mGauge;
    std::chrono::steady_clock::time_point mStarted;
    std::chrono::steady_clock::time_point mServed;
    std::chrono::milliseconds mDelay;
    int mPermille = 0;
    // The dialog's height with its Cancel; 0 until it is made.
    int mFullHeight = 0;
    bool mShown = false;
    bool mCancelled = false;
    bool mStoppable = true;
};
