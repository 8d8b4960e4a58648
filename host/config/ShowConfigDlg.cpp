/*
 * Runs the configuration dialog over a ConfigPages list filled through AddConfigInfo. SetupWindow
 * writes the product line, makes one tab per page and shows the first; a later tab change goes
 * through the response table to TabChanged and on to ShowSelectedPage. Tab and page share one
 * index, so pages must be added before the window is set up. Page texts are not kept: each showing
 * and each copy asks the pages again.
 */
#include "host/config/ShowConfigDlg.h"

#include "host/config/ConfigInfo.h"
#include "platform/owl/Clipboard.h"
#include "platform/owl/CommonControls.h"

namespace {
// Dialog styles without an effect on Qt's dialogs, kept so the resource reads as the dialog is defined.
constexpr DWORD kDs3dLook = 0x0004;
constexpr DWORD kDsFixedSys = 0x0008;

// The constructor's TTabControl and TEdit attach to the tab and edit entries by their ids, so an
// id must change in both places.
const DialogItem kConfigItems[] = {
    {"static", ConfigDialogId::ProductText, "", 40, 6, 188, 8, WS_GROUP | SS_NOPREFIX},
    {"static", -1, "", 8, 4, 21, 20, SS_ICON},
    {"button", IDOK, "OK", 300, 156, 44, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"edit", ConfigDialogId::PageText, "", 8, 43, 328, 104,
     WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY},
    {kTabControlClass, ConfigDialogId::PagesTab, "TabControl1", 4, 27, 340, 124, TCS_RAGGEDRIGHT},
    {"button", ConfigDialogId::CopyToClipboard, "Copy to Clipboard", 232, 156, 62, 14,
     WS_TABSTOP | BS_CENTER},
};

const DialogResource kConfigDialog{"Configuration Information",
                                   34,
                                   31,
                                   352,
                                   172,
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT |
                                       kDsFixedSys | kDs3dLook,
                                   8,
                                   kConfigItems};

constexpr std::size_t kProductTextLimit = 255;

} // namespace

ORX::String ConfigProductText(const VersionBlock &version)
{
    const auto name = version.String("ProductName");
    const auto number = version.String("ProductVersion");
    if (!name || !number)
        return {};
    return ORX::String(*name + ", " + *number).Left(kProductTextLimit);
}

// A width of zero or less for the 16 units would make the division meaningless, so all stops stay
// 0 then.
std::array<int, 4> ConfigTabStops(int clientWidth, int sixteenUnitsWidth)
{
    std::array<int, 4> stops{};
    if (sixteenUnitsWidth <= 0)
        return stops;
    // With a client width of 655 and 32 pixels per 16 units, the quarter is 163 and the stops are
    // 0, 81, 163 and 244. Multiplying by 16 before dividing keeps the rounding loss small.
    const int quarter = clientWidth / 4;
    for (int i = 0; i < 4; ++i)
        stops[static_cast<std::size_t>(i)] = i * quarter * 16 / sixteenUnitsWidth;
    return stops;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(ShowConfigDlg, TDialog)
    EV_BN_CLICKED(ConfigDialogId::CopyToClipboard, CopyToClipboard),
    EV_TCN_SELCHANGE(ConfigDialogId::PagesTab, TabChanged),
END_RESPONSE_TABLE;
// clang-format on

ShowConfigDlg::ShowConfigDlg(IZAFApplication *application, TWindow *parent)
    : TDialog(parent, kConfigDialog), mApplication(application),
      mTabs(new TTabControl(this, ConfigDialogId::PagesTab)),
      mPageText(new TEdit(this, ConfigDialogId::PageText))
{
}

// The record is stored after the delegated constructor has run, which is early enough because only
// SetupWindow reads it.
ShowConfigDlg::ShowConfigDlg(IZAFApplication *application, TWindow *parent, VersionBlock version)
    : ShowConfigDlg(application, parent)
{
    mVersion = std::move(version);
}

HRESULT ShowConfigDlg::QueryInterface(REFIID iid, void **out)
{
    if (!out)
        return E_POINTER;
    // Both accepted ids get the same IZAFConfigDialog pointer; the cast matters because the class
    // also derives from TDialog.
    if (iid != IID_IUnknown && iid != IZAFConfigDialog::iid)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    *out = static_cast<IZAFConfigDialog *>(this);
    AddRef();
    return S_OK;
}

ULONG ShowConfigDlg::AddRef()
{
    return ++mRefs;
}

// Reaching 0 destroys nothing, and a surplus Release just returns 0.
ULONG ShowConfigDlg::Release()
{
    return mRefs > 0 ? --mRefs : 0;
}

HRESULT ShowConfigDlg::AddConfigInfo(IZAFConfigInfo *page)
{
    return mPages.Add(page);
}

void ShowConfigDlg::SetupWindow()
{
    // The base class sets up first, since everything below works on the dialog's controls.
    TDialog::SetupWindow();

    VersionBlock version;
    if (mVersion)
        version = *mVersion;
    else
    {
        // Without an application the instance stays null and is passed on like that.
        HINSTANCE instance = nullptr;
        if (mApplication)
            mApplication->GetInstance(&instance);
        ReadModuleVersionBlock(instance, &version);
    }
    SetDlgItemText(ConfigDialogId::ProductText, ConfigProductText(version));

    // Tabs are made only here, in page order. A page added later would be in the copied text but
    // have no tab.
    for (DWORD i = 0; i < mPages.Count(); ++i)
        mTabs->Add(ORX::String(mPages.Name(i)));
    if (mTabs->GetCount() > 0)
        mTabs->SetSel(0);
    // Called outright, so the first page's text does not depend on SetSel raising a change
    // notification.
    ShowSelectedPage();

    // The pixel width of 16 dialog units depends on the dialog's font, so it is measured rather
    // than assumed.
    const int sixteenUnits = MapDialogRect(TRect(0, 0, 16, 8)).Width();
    const std::array<int, 4> stops = ConfigTabStops(GetClientRect().Width(), sixteenUnits);
    mPageText->SetTabStops(static_cast<int>(stops.size()), stops.data());
}

void ShowConfigDlg::TabChanged(NMHDR &)
{
    ShowSelectedPage();
}

void ShowConfigDlg::ShowSelectedPage()
{
    // Before the tab control exists this yields -1, which makes an early call harmless; the page
    // text then stays as it was.
    const int selected = mTabs->IsCreated() ? mTabs->GetSel() : -1;
    if (selected < 0 || static_cast<DWORD>(selected) >= mPages.Count())
        return;
    SetDlgItemText(ConfigDialogId::PageText,
                   mPages.Text(static_cast<DWORD>(selected), ConfigTextMode::Shown));
}

void ShowConfigDlg::CopyToClipboard()
{
    if (!PutOnClipboard(ORX::String(mPages.ClipboardText())))
        MessageBox("Unable to copy to clipboard at present", "Zorbel Error", MB_OK);
}

// Virtual, so a derived dialog can send the text elsewhere or report failure, which brings up
// CopyToClipboard's message box.
bool ShowConfigDlg::PutOnClipboard(const ORX::String &text)
{
    return SetClipboardText(text);
}
