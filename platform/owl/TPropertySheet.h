#pragma once
// Property sheets: a dialog of tabs, one page each, with OK, Cancel and Apply. A page is a dialog of its
// own resource shown inside its tab. OK and Apply ask every page to apply its changes (Apply; a page that
// answers PSNRET_INVALID keeps the sheet open); Cancel, and Escape anywhere in the sheet, asks every page
// whether it may be cancelled (QueryCancel). A page whose window is gone is asked neither. Execute runs
// the sheet modally through the modal-loop service, as a dialog.

#include "platform/owl/TDialog.h"

#include <vector>

class QTabWidget;
class TPropertySheet;

// Apply's answers.
constexpr int PSNRET_NOERROR = 0;
constexpr int PSNRET_INVALID = 1;

// Sheet style flags.
constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
constexpr DWORD PSH_NOCONTEXTHELP = 0x02000000;

class TPropertyPage : public TDialog
{
public:
    TPropertyPage(TPropertySheet *sheet, const DialogResource &resource, const ORX::String &title = {},
                  TModule *module = nullptr);

    TPropertySheet *GetSheet() const { return mSheet; }
    const ORX::String &GetTitle() const { return mTitle; }

    // The changes are to take effect: PSNRET_NOERROR, or PSNRET_INVALID to keep the sheet open.
    virtual int Apply() { return PSNRET_NOERROR; }
    // The sheet is being cancelled: false keeps it open.
    virtual bool QueryCancel() { return true; }

protected:
    QWidget *CreateWidget(QWidget *parent, Qt::WindowFlags flags) override;

private:
    TPropertySheet *mSheet;
    ORX::String mTitle;
};

class TPropertySheet : public TDialog
{
public:
    TPropertySheet(TWindow *parent, const ORX::String &title, int startPage = 0, bool isWizard = false,
                   DWORD flags = 0, TModule *module = nullptr);

    const std::vector<TPropertyPage *> &GetPages() const { return mPages; }
    // The page whose tab is shown; -1 before the sheet exists.
    int GetCurrentPage() const;
    bool SelectPage(int index);
    DWORD GetFlags() const { return mFlags; }

    // The pages' Apply, in page order, up to the first that refuses; true when none did. A page without
    // its window is passed over.
    bool ApplyPages();

    void CmOk() override;
    void CmCancel() override;
    void CmApply();

    DECLARE_RESPONSE_TABLE(TPropertySheet);

protected:
    void SetupWindow() override;
    // The sheet opens with the focus on the shown page's first control, as a user starts on that page.
    QWidget *GetFirstFocusArea() const override;

private:
    friend class TPropertyPage;
    void AddPage(TPropertyPage *page) { mPages.push_back(page); }

    ORX::String mTitle;
    int mStartPage;
    DWORD mFlags;
    std::vector<TPropertyPage *> mPages;
    QTabWidget *mTabs = nullptr;
};
