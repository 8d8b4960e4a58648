#pragma once
// The question asked when a fixture is placed on the plan at a channel already in use: take the next free
// channel from there, or the channel after the last one in use. Cancel places nothing.

#include "platform/owl/TDialog.h"

class TRadioButton;

namespace ChannelConflictId {
inline constexpr int NextFree = 1243;
inline constexpr int AfterLast = 1244;
} // namespace ChannelConflictId

// The answers of the question.
enum ChannelConflictAnswer : int
{
    kConflictCancelled = 0,
    kConflictNextFree = 1,
    kConflictAfterLast = 2,
};

class ChannelConflictDialog final : public TDialog
{
public:
    ChannelConflictDialog(TWindow *parent, TModule *module = nullptr);
    int Result() const { return mResult; }
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    TRadioButton *mNextFree;
    TRadioButton *mAfterLast;
    int mResult = kConflictCancelled;
};

// Runs the question over the parent: 0 cancelled, 1 the next free channel, 2 after the last channel.
int RunChannelConflictDialog(TWindow *parent);
