#pragma once
// The progress of long work shown in the window layer's progress dialog over a window: the stage as the
// dialog's line, the share done in its gauge, its Cancel as the work's stop (none for work that cannot
// stop). The dialog appears only for work that runs longer than its delay, and goes when this object goes.

#include "kscore/lib/util/WorkProgress.h"
#include "platform/owl/TProgressDialog.h"

#include <memory>

class DialogProgress final : public WorkProgress
{
public:
    enum class Stop
    {
        Offered,
        NotOffered
    };

    DialogProgress(TWindow *parent, const ORX::String &caption,
                   std::chrono::milliseconds delay = TProgressDialog::kDefaultDelay,
                   Stop stop = Stop::Offered)
        : mDialog(std::make_unique<TProgressDialog>(parent, caption, delay))
    {
        mDialog->SetStoppable(stop == Stop::Offered);
    }

    void Stage(const std::string &text) override { mDialog->SetText(ORX::String(text)); }
    bool Advance(std::uint64_t done, std::uint64_t total) override { return mDialog->Update(done, total); }

    TProgressDialog &Dialog() { return *mDialog; }

private:
    std::unique_ptr<TProgressDialog> mDialog;
};
