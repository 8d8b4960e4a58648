#pragma once
// The "Configuration Information" dialog: one tab per configuration page, the page of the selected tab
// shown in a read-only text, and a button that copies every page as plain text to the clipboard. The
// application fills it through its IZAFConfigDialog face (IZAFApplication::CollectConfigInfo) before it
// runs; the pages' texts are asked for each time a tab is shown and for every copy.

#include "host/config/ConfigPages.h"
#include "platform/VersionInfo.h"
#include "platform/owl/TDialog.h"
#include "platform/owl/TEdit.h"
#include "platform/owl/TTabControl.h"
#include "zaf/interfaces/IZAFApplication.h"
#include "zaf/interfaces/IZAFConfigDialog.h"

#include <array>
#include <optional>

// Controls of the dialog.
namespace ConfigDialogId {
inline constexpr int ProductText = 1000;
inline constexpr int PageText = 1001;
inline constexpr int PagesTab = 1002;
inline constexpr int CopyToClipboard = 1003;
} // namespace ConfigDialogId

// Name + ", " + version, cut to 255 characters; empty unless the record has both a product name and a
// product version.
ORX::String ConfigProductText(const VersionBlock &version);

// The page text's four tab stops, at 0, 1/4, 1/2 and 3/4 of the client width, in dialog template units:
// pixels × 16 ÷ the pixel width of 16 horizontal dialog units.
std::array<int, 4> ConfigTabStops(int clientWidth, int sixteenUnitsWidth);

class ShowConfigDlg : public TDialog, public IZAFConfigDialog
{
public:
    // The version record shown above the tabs is the application's module's.
    ShowConfigDlg(IZAFApplication *application, TWindow *parent);
    // Shows this version record above the tabs.
    ShowConfigDlg(IZAFApplication *application, TWindow *parent, VersionBlock version);

    // IZAFConfigDialog. The dialog lives on its creator's stack: its references only count. Hand-written:
    // the count stops at 0 instead of wrapping as the toolkit's counts do.
    HRESULT QueryInterface(REFIID iid, void **out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT AddConfigInfo(IZAFConfigInfo *page) override;

    const ConfigPages &Pages() const { return mPages; }

    // Shows the page of the selected tab; nothing when no tab is selected.
    void ShowSelectedPage();
    void TabChanged(NMHDR &);
    // Every page but "Addresses" as one text on the clipboard; a message box when the clipboard cannot
    // take it.
    void CopyToClipboard();

    DECLARE_RESPONSE_TABLE(ShowConfigDlg);

protected:
    void SetupWindow() override;
    // Puts the text on the system clipboard; false when there is none to take it.
    virtual bool PutOnClipboard(const ORX::String &text);

private:
    IZAFApplication *mApplication;
    std::optional<VersionBlock> mVersion;
    ULONG mRefs = 0;
    ConfigPages mPages;
    // Aliases of the resource's controls, deleted with the dialog.
    TTabControl *mTabs;
    TEdit *mPageText;
};
