#pragma once
// The about box: the program's picture with its version (KestranePic) on top, an OK button under its right
// edge and the link to the maker's web page under its left edge. The dialog takes the picture's size (and is
// never narrower than the link and the button need, so a missing picture leaves a small box). The
// web address is the user setting "WebAddress" of SOFTWARE\Kestrane\About, empty unless set: an empty
// address shows no link and opens nothing. A click on the link, or Enter or Space on it, opens the address
// with the desktop's default handler.

#include "kscore/module/KestranePic.h"
#include "platform/owl/GdiObjects.h"
#include "platform/owl/ResponseTable.h"
#include "platform/owl/TDialog.h"

#include <string>

class TButton;
class TControl;

namespace AboutDialogId {
inline constexpr int Link = 1248;
} // namespace AboutDialogId

// The maker's web address from the user's settings; empty when none is set.
ORX::String AboutLinkAddress();

class AboutDialog : public TDialog
{
public:
    static constexpr int kLinkPoints = 12;
    static constexpr int kLinkLeft = 10;
    static constexpr int kButtonGap = 4;
    static constexpr int kBelowPicture = 2;

    // The picture is SplashScreen.bmp of the program's folder unless another file is named.
    AboutDialog(TWindow *parent, TModule *module, const std::string &picturePath = {});

    KestranePic &GetPicture() { return *mPicture; }
    TButton &GetOk() { return *mOk; }
    TControl &GetLink() { return *mLink; }

    LRESULT EvLinkNotify(NMHDR &header);

    DECLARE_RESPONSE_TABLE(AboutDialog);

protected:
    void SetupWindow() override;

private:
    TFont mLinkFont;
    ORX::String mAddress;
    KestranePic *mPicture;
    TButton *mOk;
    TControl *mLink;
};

// Runs the about box modally over the parent; the second argument is not used.
void ShowAboutDialog(TWindow *parent, void *unused, TModule *module);
