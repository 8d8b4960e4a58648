#pragma once
// The "Mimic" page of a property sheet: which parts of one mimic window show (the submaster window, the
// button bar, the side tabs) and whether its tiles draw level bars. The boxes start from the window's
// switches; applying the page hands them to the window, which lays itself out again. Not an undo step: the
// switches are the window's, not the show's.

#include "platform/owl/TPropertySheet.h"

class MimicWindow;

namespace MimicWindowPageId {
inline constexpr int ShowSubmasters = 1190;
inline constexpr int ShowButtonBar = 1191;
inline constexpr int ShowSideTabs = 1192;
inline constexpr int ShowIntensityBars = 1201;
} // namespace MimicWindowPageId

class MimicWindowPage : public TPropertyPage
{
public:
    MimicWindowPage(TPropertySheet *sheet, MimicWindow &window, TModule *module = nullptr);

    int Apply() override;

protected:
    void SetupWindow() override;

private:
    MimicWindow &mWindow;
};

// A new page for the sheet, which owns it.
MimicWindowPage *CreateMimicWindowPage(TPropertySheet *sheet, MimicWindow &window, TModule *module = nullptr);
