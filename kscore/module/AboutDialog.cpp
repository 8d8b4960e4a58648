/*
 * Shows the program's picture with a link and an OK button in a modal dialog. The constructor
 * reads the address and makes the child controls, SetupWindow fits the dialog and controls to the
 * picture, and link notifications end in EvLinkNotify.
 */
#include "kscore/module/AboutDialog.h"

#include "kscore/lib/util/ProductFolders.h"
#include "kscore/lib/util/UserSettingsKey.h"
#include "kscore/lib/windows/StandardFonts.h"
#include "platform/owl/CommonControls.h"
#include "platform/owl/ShellOpen.h"
#include "platform/owl/TButton.h"
#include "platform/owl/TControl.h"

#include <algorithm>

namespace {
constexpr const char *kAboutKey = "SOFTWARE\\Kestrane\\About";
constexpr const char *kWebAddressValue = "WebAddress";

// The positions are provisional: SetupWindow moves both items and keeps their heights and the
// button's width.
const DialogItem kAboutItems[] = {
    {"button", IDOK, "OK", 428, 296, 54, 14, WS_TABSTOP},
    {kSysLinkClass, AboutDialogId::Link, "", 0, 296, 101, 14, WS_TABSTOP},
};
const DialogResource kAboutDialog{
    "Kestrane", 0,          0,
    490,        313,        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_CENTER | DS_MODALFRAME | DS_SETFONT,
    8,          kAboutItems};
} // namespace

ORX::String AboutLinkAddress()
{
    std::string address;
    if (!UserSettingsKey::ForReading(kAboutKey).ReadText(kWebAddressValue, address))
        return {};
    return ORX::String(address);
}

// clang-format off
DEFINE_RESPONSE_TABLE1(AboutDialog, TDialog)
    EV_NOTIFY(AboutDialogId::Link, NM_CLICK, EvLinkNotify),
    EV_NOTIFY(AboutDialogId::Link, NM_RETURN, EvLinkNotify),
END_RESPONSE_TABLE;
// clang-format on

AboutDialog::AboutDialog(TWindow *parent, TModule *module, const std::string &picturePath)
    : TDialog(parent, kAboutDialog, module),
      mLinkFont(OWLUtil::CreatePointFont(kLinkPoints, 0, true, false, "Aerial", false)),
      mAddress(AboutLinkAddress()),
      mPicture(new KestranePic(
          this, picturePath.empty() ? GetModuleDirFilePath("SplashScreen", "bmp") : picturePath, module)),
      mOk(new TButton(this, IDOK)), mLink(new TControl(this, AboutDialogId::Link))
{
    // SetupWindow counts on the picture starting at the top-left corner when it places the
    // controls below its height.
    mPicture->Attr.X = 0;
    mPicture->Attr.Y = 0;
}

void AboutDialog::SetupWindow()
{
    // The base call comes first, because the controls' windows must exist before their rectangles
    // are read.
    TDialog::SetupWindow();
    const TSize picture = mPicture->GetPictureSize();
    const TRect ok = mOk->GetWindowRect();
    const TRect link = mLink->GetWindowRect();
    const TRect place = GetWindowRect();
    // A picture that is missing or too narrow still leaves room for the link and the button.
    const int width = std::max<int>(picture.cx, kLinkLeft + link.Width() + 2 * kButtonGap + ok.Width());
    // With a picture 600 wide, a link of 150 and a button of 80, the controls need 10 + 150 + 8 +
    // 80 = 248, so the width is 600. The button then starts at 516 and the link takes 502, ending
    // at 512, one gap before it.
    MoveWindow(place.left, place.top, width, picture.cy + ok.Height() + kButtonGap);
    mOk->MoveWindow(width - ok.Width() - kButtonGap, picture.cy + kBelowPicture, ok.Width(), ok.Height());
    // The link reaches to the button, so a long address is not cut at the template's width.
    const int linkWidth = std::max<int>(link.Width(), width - ok.Width() - 2 * kButtonGap - kLinkLeft);
    mLink->MoveWindow(kLinkLeft, picture.cy + kBelowPicture, linkWidth, link.Height());
    // The tags make the control show the address as a link; without an address there is no text to
    // click.
    mLink->SetText(mAddress.empty() ? ORX::String() : ORX::String("<a>" + mAddress.narrow() + "</a>"));
    mLink->SetWindowFont(mLinkFont);
}

LRESULT AboutDialog::EvLinkNotify(NMHDR &)
{
    // Opens the stored address, not the control's text, which carries the tags.
    ShellOpen(mAddress);
    return DefaultProcessing();
}

void ShowAboutDialog(TWindow *parent, void *, TModule *module)
{
    AboutDialog dialog(parent, module);
    dialog.Execute();
}
