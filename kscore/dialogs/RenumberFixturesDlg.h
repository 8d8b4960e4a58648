#pragma once
// The "Re-number Fixtures" dialog: the direction across the plan in which fixtures take their numbers, the
// first number and the step, each 1..9999. The caller renumbers on OK; the record is written only then.

#include "platform/owl/TDialog.h"

#include <cstdint>

class IntEdit;

namespace RenumberDialogId {
inline constexpr int LeftToRight = 1077;
inline constexpr int RightToLeft = 1076;
inline constexpr int TopToBottom = 1078;
inline constexpr int BottomToTop = 1080;
inline constexpr int Start = 106;
inline constexpr int Step = 1082;
} // namespace RenumberDialogId

struct RenumberSettings
{
    // 1 left to right, 2 right to left, 3 top to bottom, 4 bottom to top.
    std::uint32_t direction = 1;
    std::uint32_t firstNumber = 1;
    std::uint32_t step = 1;
};

class RenumberFixturesDlg : public TDialog
{
public:
    static constexpr long kMaxNumber = 9999;
    RenumberFixturesDlg(TWindow *parent, RenumberSettings *settings, TModule *module = nullptr);
    void CmOk() override;

protected:
    void SetupWindow() override;

private:
    RenumberSettings *mSettings;
    IntEdit *mStart;
    IntEdit *mStep;
};

// True when the dialog ended with OK.
bool RunRenumberFixturesDlg(TWindow *parent, RenumberSettings *settings, TModule *module = nullptr);
