/*
 * Shows progress for work that runs on the GUI thread. The setters keep their values in members,
 * so they work before a window exists, and SetupWindow copies them into the controls once showNow
 * creates it. Update drives the rest: it limits its own rate, shows the dialog after the delay and
 * serves events, during which CmCancel can set the flag that Update returns.
 */
#include "platform/owl/TProgressDialog.h"

#include "platform/owl/CommonControls.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TGauge.h"
#include "platform/owl/TStatic.h"

#include <QCoreApplication>
#include <QWidget>

namespace {
constexpr int kPermille = 1000;

const DialogItem kProgressItems[] = {
    {"static", ProgressDialogId::Text, "", 8, 8, 200, 8, SS_LEFT | SS_NOPREFIX},
    {kProgressClass, ProgressDialogId::Gauge, "", 8, 22, 200, 10, 0},
    {"button", IDCANCEL, "Cancel", 84, 40, 48, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
};
const DialogResource kProgressDialog{
    "", 0, 0, 216, 62, WS_POPUP | WS_CAPTION | DS_MODALFRAME, 8, kProgressItems};
} // namespace

TProgressDialog::TProgressDialog(TWindow *parent, const ORX::String &caption, std::chrono::milliseconds delay)
    : TDialog(parent, kProgressDialog), mCaption(caption), mLine(new TStatic(this, ProgressDialogId::Text)),
      mGauge(new TGauge(this, ProgressDialogId::Gauge)), mStarted(std::chrono::steady_clock::now()),
      mServed(mStarted), mDelay(delay)
{
}

TProgressDialog::~TProgressDialog()
{
    if (IsCreated())
        Destroy();
}

void TProgressDialog::SetupWindow()
{
    TDialog::SetupWindow();
    SetCaption(mCaption);
    mLine->SetText(mText);
    mGauge->SetRange(0, kPermille);
    mGauge->SetValue(mPermille);
    showStop();
}

void TProgressDialog::SetStoppable(bool stoppable)
{
    mStoppable = stoppable;
    if (IsCreated())
        showStop();
}

void TProgressDialog::showStop()
{
    QWidget *dialog = GetWidget();
    QWidget *cancel = GetDlgItemWidget(IDCANCEL);
    if (!dialog || !cancel)
        return;
    // Measured only once, while the dialog still has its Cancel row: a later call could read the
    // shortened height and never get the row back.
    if (!mFullHeight)
        mFullHeight = dialog->height();
    cancel->setVisible(mStoppable);
    // Without Cancel the dialog ends where its row began.
    dialog->resize(dialog->width(), mStoppable ? mFullHeight : cancel->geometry().top());
}

void TProgressDialog::SetText(const ORX::String &text)
{
    mText = text;
    if (IsCreated())
        mLine->SetText(text);
}

bool TProgressDialog::Update(std::uint64_t done, std::uint64_t total)
{
    const auto now = std::chrono::steady_clock::now();
    // mServed starts equal to mStarted, so the first 40 ms do nothing either. A call that returns
    // here leaves the gauge's value as it was.
    if (now - mServed < kServePeriod)
        return !mCancelled;
    mServed = now;
    // Done is capped at the total, and a total of 0 gives 0 instead of a division by zero: 50 of
    // 200 gives 250 permille.
    mPermille = total == 0 ? 0 : static_cast<int>(std::min<std::uint64_t>(done, total) * kPermille / total);
    if (!mShown && now - mStarted >= mDelay)
        showNow();
    if (mShown)
        serve();
    return !mCancelled;
}

void TProgressDialog::showNow()
{
    // When creation fails mShown stays false, so the next Update that passes the rate limit tries
    // again.
    if (!IsCreated() && !Create())
        return;
    // Modal for the whole program while it stands: the work's windows take no input under it.
    GetWidget()->setWindowModality(Qt::ApplicationModal);
    Show(SW_SHOWNORMAL);
    mShown = true;
}

void TProgressDialog::serve()
{
    mGauge->SetValue(mPermille);
    // Event handling is limited to 20 ms, half the period, so that a flood of events leaves time
    // for the work.
    QCoreApplication::processEvents(QEventLoop::AllEvents, static_cast<int>(kServePeriod.count() / 2));
}

void TProgressDialog::CmCancel()
{
    // Escape and the window's close come here as well: work that cannot stop goes on under the dialog.
    if (!mStoppable)
        return;
    // Only the flag is set and the dialog stays open; the work learns of it from Update or
    // IsCancelled.
    mCancelled = true;
    mLine->SetText(ORX::String("Stopping..."));
    if (QWidget *cancel = GetDlgItemWidget(IDCANCEL))
        cancel->setEnabled(false);
}
