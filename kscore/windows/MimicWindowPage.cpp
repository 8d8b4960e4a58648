/*
 * Copies four switches of a mimic window into check boxes when the page's own window is set up,
 * and hands them back when the sheet applies. In between, the boxes alone hold the user's choice,
 * so nothing reaches the mimic window before Apply. That window is held by reference and must
 * outlive the page.
 */
#include "kscore/windows/MimicWindowPage.h"

#include "kscore/windows/MimicWindow.h"

namespace {
namespace PageId = MimicWindowPageId;

const DialogItem kMimicPageItems[] = {
    {"button", PageId::ShowSubmasters, "Show Submasters", 7, 7, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", PageId::ShowButtonBar, "Show Button Bar", 7, 21, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", PageId::ShowSideTabs, "Show Plot Tabs", 7, 35, 120, 10, WS_TABSTOP | BS_AUTOCHECKBOX},
    {"button", PageId::ShowIntensityBars, "Show Intensity Bars", 7, 49, 120, 10,
     WS_TABSTOP | BS_AUTOCHECKBOX},
};
const DialogResource kMimicPage{"Mimic Preferences", 0, 0, 186, 70, WS_CHILD, 8, kMimicPageItems};
} // namespace

MimicWindowPage::MimicWindowPage(TPropertySheet *sheet, MimicWindow &window, TModule *module)
    : TPropertyPage(sheet, kMimicPage, "Mimic", module), mWindow(window)
{
}

void MimicWindowPage::SetupWindow()
{
    TPropertyPage::SetupWindow();
    const auto mark = [](bool on) { return on ? BST_CHECKED : BST_UNCHECKED; };
    CheckDlgButton(PageId::ShowSubmasters, mark(mWindow.SubmastersShown()));
    CheckDlgButton(PageId::ShowButtonBar, mark(mWindow.ButtonBarShown()));
    CheckDlgButton(PageId::ShowSideTabs, mark(mWindow.SideTabsShown()));
    CheckDlgButton(PageId::ShowIntensityBars, mark(mWindow.IntensityBarsShown()));
}

int MimicWindowPage::Apply()
{
    // A page whose window does not exist has no boxes to read. IsDlgButtonChecked would give 0 for
    // each of them, and applying the sheet would then switch off all four settings although the
    // user had touched none.
    if (!IsCreated())
        return TPropertyPage::Apply();
    const auto ticked = [this](int id) { return IsDlgButtonChecked(id) == BST_CHECKED; };
    mWindow.SetIntensityBars(ticked(PageId::ShowIntensityBars));
    mWindow.ChooseParts(ticked(PageId::ShowSubmasters), ticked(PageId::ShowButtonBar),
                        ticked(PageId::ShowSideTabs));
    return TPropertyPage::Apply();
}

MimicWindowPage *CreateMimicWindowPage(TPropertySheet *sheet, MimicWindow &window, TModule *module)
{
    return new MimicWindowPage(sheet, window, module);
}
