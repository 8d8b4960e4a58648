#pragma once
// The "Reports" dialog: the show's reports in a list, "Print", "Preview", "Page Setup" and "&Close".
// Print and Preview end the dialog with the report shown selected; ShowReportsDialog builds that report
// afresh, hands it to the printing service and shows the dialog again with the same report selected,
// until "&Close" (or Enter, or Esc).

#include "kscore/reports/Reports.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TDialog.h"

struct IKestraneDocument;
struct IZAFPrinter;
class TListWindow;

namespace ReportDialogId {
enum : int
{
    List = 1036,
    Print = 1000,
    Preview = 1037,
    PageSetup = 102,
};
// What the dialog ends with.
enum : int
{
    Closed = 2,
    Printed = 3,
    Previewed = 4,
};
} // namespace ReportDialogId

class ReportDialog : public TDialog
{
public:
    // The reports and the chosen index are the caller's; the index is the one shown selected.
    ReportDialog(TWindow *parent, IZAFPrinter *printer, const std::vector<std::unique_ptr<Report>> &reports,
                 int *chosen, TModule *module = nullptr);

    TListWindow &List() { return *mList; }

protected:
    void SetupWindow() override;
    void CmOk() override;
    void CmCancel() override;

private:
    void CmPrint();
    void CmPreview();
    void CmPageSetup();
    // The report the list shows selected becomes the chosen one.
    void takeSelection();

    IZAFPrinter *mPrinter;
    const std::vector<std::unique_ptr<Report>> &mReports;
    int *mChosen;
    TListWindow *mList;

    DECLARE_RESPONSE_TABLE(ReportDialog);
};

// The whole exchange of the fixture views' "Reports..." command over the parent for the show, printing
// through the show's application's printing service (nothing happens without one).
void ShowReportsDialog(TWindow *parent, IKestraneDocument *show, TModule *module = nullptr);
// The show's application's printing service, with a reference; null without one.
COMPtr<IZAFPrinter> ShowPrinter(IKestraneDocument *show);
// Prints or previews the layout through the show's printing service; E_FAIL without one.
HRESULT PrintReportLayout(IKestraneDocument *show, const ReportLayout &layout, bool preview);
// The same on a given printing service.
void ShowReportsDialog(TWindow *parent, IKestraneDocument *show, IZAFPrinter *printer,
                       TModule *module = nullptr);
