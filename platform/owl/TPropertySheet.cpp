/*
 * Runs a dialog that holds its pages as tabs over a row of buttons. Each page adds itself to the
 * sheet in its constructor, and this has to happen before SetupWindow, which builds the tabs from
 * mPages, fits the sheet around the largest page and selects the start page. OK and Apply both go
 * through ApplyPages, while Cancel first asks the created pages whether they agree.
 */
#include "platform/owl/TPropertySheet.h"

#include "platform/owl/PlainText.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>

namespace {
constexpr int kApplyNow = 0x3021;
constexpr int kMargin = 7;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;

// The sheet's own controls; the tabs are laid out around them when the pages are known.
constexpr DialogItem kSheetItems[] = {
    {"button", IDOK, "OK", 0, 0, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON},
    {"button", IDCANCEL, "Cancel", 0, 0, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
    {"button", kApplyNow, "&Apply", 0, 0, 50, 14, WS_TABSTOP | BS_PUSHBUTTON},
};
constexpr DialogResource kSheet{
    "", 0, 0, 200, 150, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 8, kSheetItems};
} // namespace

// An empty title falls back on the resource's caption.
TPropertyPage::TPropertyPage(TPropertySheet *sheet, const DialogResource &resource, const ORX::String &title,
                             TModule *module)
    : TDialog(sheet, resource, module), mSheet(sheet),
      mTitle(title.empty() ? ORX::String(resource.caption) : title)
{
    // Made with the sheet, inside its tab.
    Attr.Style = WS_CHILD | WS_VISIBLE;
    EnableAutoCreate();
    sheet->AddPage(this);
}

QWidget *TPropertyPage::CreateWidget(QWidget *parent, Qt::WindowFlags flags)
{
    QWidget *widget = TDialog::CreateWidget(parent, flags);
    // Clears the window type a dialog is made with, so that the page sits inside its tab instead
    // of standing as a top-level window.
    widget->setWindowFlags(Qt::Widget);
    return widget;
}

// clang-format off
DEFINE_RESPONSE_TABLE1(TPropertySheet, TDialog)
    EV_BN_CLICKED(kApplyNow, CmApply),
END_RESPONSE_TABLE;
// clang-format on

TPropertySheet::TPropertySheet(TWindow *parent, const ORX::String &title, int startPage, bool, DWORD flags,
                               TModule *module)
    : TDialog(parent, kSheet, module), mTitle(title), mStartPage(startPage), mFlags(flags)
{
    SetCaption(title);
}

void TPropertySheet::SetupWindow()
{
    TDialog::SetupWindow();
    QWidget *dialog = GetWidget();
    owl_detail::SetTitleShowing(dialog, QString::fromStdU16String(mTitle.u16()));
    mTabs = new QTabWidget(dialog);
    QSize largest(0, 0);
    for (TPropertyPage *page : mPages)
        if (QWidget *widget = page->GetWidget())
        {
            // A page without a widget gets no tab, so tab indexes can differ from positions in
            // mPages.
            largest = largest.expandedTo(QSize(page->Attr.W, page->Attr.H));
            mTabs->addTab(widget, QString::fromStdU16String(page->GetTitle().u16()));
        }
    // A largest page of 300 by 200 under a tab bar 30 high needs 308 by 238; the tab widget's own
    // hint wins where it is larger.
    QSize tabs = mTabs->sizeHint().expandedTo(largest + QSize(8, mTabs->tabBar()->sizeHint().height() + 8));
    mTabs->setGeometry(kMargin, kMargin, tabs.width(), tabs.height());
    int y = kMargin * 2 + tabs.height();
    int x = kMargin + tabs.width();
    // Placed from the right edge leftwards: with tabs 308 wide x starts at 315, which puts Apply
    // at 235, Cancel at 148 and OK at 61. Apply keeps its place even when it is hidden below.
    for (int id : {kApplyNow, IDCANCEL, IDOK})
        if (QWidget *button = GetDlgItemWidget(id))
        {
            x -= kButtonWidth;
            button->setGeometry(x, y, kButtonWidth, kButtonHeight);
            x -= kMargin;
        }
    if (QWidget *apply = GetDlgItemWidget(kApplyNow))
        apply->setVisible(!(mFlags & PSH_NOAPPLYNOW));
    dialog->setFixedSize(tabs.width() + 2 * kMargin, y + kButtonHeight + kMargin);
    mTabs->show();
    // A start page of 5 among three pages becomes 2. Without pages the upper bound is held at 0,
    // because clamp needs a bound not below the lower one, and SelectPage then refuses the index.
    SelectPage(std::clamp(mStartPage, 0, std::max(0, static_cast<int>(mPages.size()) - 1)));
}

int TPropertySheet::GetCurrentPage() const
{
    return mTabs ? mTabs->currentIndex() : -1;
}

QWidget *TPropertySheet::GetFirstFocusArea() const
{
    QWidget *page = mTabs ? mTabs->currentWidget() : nullptr;
    return page ? page : TDialog::GetFirstFocusArea();
}

bool TPropertySheet::SelectPage(int index)
{
    if (!mTabs || index < 0 || index >= mTabs->count())
        return false;
    mTabs->setCurrentIndex(index);
    return true;
}

// Stops at the first page that does not return PSNRET_NOERROR; the pages before it have already
// been applied and stay so.
bool TPropertySheet::ApplyPages()
{
    // A page whose window is gone has no fields to read: applying them would write empty values.
    for (TPropertyPage *page : mPages)
        if (page->IsCreated() && page->Apply() != PSNRET_NOERROR)
            return false;
    return true;
}

void TPropertySheet::CmOk()
{
    // A page that refuses keeps the sheet open, so the user can correct it.
    if (ApplyPages())
        EndDialog(IDOK);
}

void TPropertySheet::CmApply()
{
    ApplyPages();
}

void TPropertySheet::CmCancel()
{
    // The first created page whose QueryCancel says no keeps the sheet open, and the pages after
    // it are not asked.
    for (TPropertyPage *page : mPages)
        if (page->IsCreated() && !page->QueryCancel())
            return;
    EndDialog(IDCANCEL);
}
