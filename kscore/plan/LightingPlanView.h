#pragma once
// The "Lighting Plan" view of a show: the show's plan in the plan control on the left (its edits going to
// the show's undo history, the insert-fixture tool after the control's own tools) and a side panel on the
// right with two pages, "Properties" (the selected items' properties) and "Library" (the fixture library,
// from which types are dragged onto the plan). The plan control takes fixture types dropped on it.
//
// The view carries out the plan commands of its class's command table (LightingPlanCommands.h) and the
// standard Print and Print Preview of the File menu: the whole plan, or with Print Selection the selected
// items, printed in page tiles at the plan's plot scale through the application's printing service. Asking
// whether Print is offered takes the printer's page setup into the plan as its page size, so the page
// tiles on the screen are those the printer will print.

#include "kscore/plan/LightingPlanControl.h"
#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/EventTable.h"
#include "zaf/client/ViewBase.h"

class DrawingPrintout;
class FixtureLibraryPane;
struct IZAFPrinter;
class PropertiesPane;
class TTabControl;
struct NMHDR;

class LightingPlanView : public TWindow, public ViewBase
{
public:
    static constexpr int kSideTabsId = 1015;
    // The plan opens at 1:25 of its size on the screen, where the snap grid's 0.1 m is about 15 pixels.
    static constexpr double kOpeningScale = 0.04;
    // The side panel is this many average characters of the library's font wide.
    static constexpr int kSideCharacters = 40;
    enum SidePage : int
    {
        kPropertiesPage = 0,
        kLibraryPage = 1,
    };
    // Where the plan control and the side panel go in a client area that wide.
    struct Split
    {
        int controlWidth;
        int sideLeft;
        int sideWidth;
    };
    static Split SplitWidth(int clientWidth, int averageCharacterWidth);

    LightingPlanView(TWindow *parent, IDocument *document, TModule *module);
    ~LightingPlanView() override;

    // Null when the document is not a show.
    LightingPlanControl *Control() const { return mControl; }
    PropertiesPane *Properties() const { return mProperties; }
    FixtureLibraryPane *Library() const { return mLibrary; }
    TTabControl *SideTabs() const { return mSideTabs; }
    int GetSidePage() const { return mSidePage; }
    void ShowSidePage(int page);
    // The side panel's width: 40 average characters of the library's font.
    int SideWidth() const;

    // Prints the whole plan, or shows it in the print preview; E_FAIL without a printing service. A plan
    // that takes more pages at its plot scale than a printout may have, or none, is refused with a message
    // box naming the count (E_ABORT), and nothing is printed.
    HRESULT PrintPlan(bool preview);
    // Prints the selected items over the selection's bounds, refused as the whole plan is.
    HRESULT PrintSelection();
    // The printer's page setup, less its margins, as the plan's page size; false without a printing
    // service or a page setup.
    bool TakePageSizeFromPrinter();
    // The layer options of the plan, over the application's main window (the view's window without one).
    void RunLayerOptions();

    void EvSize(UINT sizeType, const TSize &size);

    ZAF_DECLARE_EVENT_TABLE(ViewBase)
    DECLARE_RESPONSE_TABLE(LightingPlanView);

protected:
    void SetupWindow() override;

private:
    void SideTabChanged(NMHDR &header);
    void Layout();
    void onPlanCommand(DWORD commandId);
    void onPlanCommandState(DWORD commandId, IZAFCommandEnabler *enabler);
    void onPrint();
    void onPrintPreview();
    void onPrintState(IZAFCommandEnabler *enabler);
    void onPrintPreviewState(IZAFCommandEnabler *enabler);
    // The point dialog of the kind from (0, 0); true on OK with the point written.
    bool AskPoint(int kind, Point &point);
    TWindow *MainWindow();
    // Prints or previews the printout; refused with the printout's reason when its pages for the printer's
    // page setup cannot be printed.
    HRESULT PrintOrRefuse(IZAFPrinter &printer, DrawingPrintout &printout, bool preview);

    LightingPlanControl *mControl = nullptr;
    PropertiesPane *mProperties = nullptr;
    FixtureLibraryPane *mLibrary = nullptr;
    TTabControl *mSideTabs = nullptr;
    int mSidePage = kPropertiesPage;
};
