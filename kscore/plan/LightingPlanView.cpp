#include "kscore/plan/LightingPlanView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/plan/FixtureLibraryPane.h"
#include "kscore/plan/LightingPlanControl.h"
#include "kscore/plan/PlanDropTarget.h"
#include "kscore/plan/PlanTools.h"
#include "kscore/plan/PropertiesPane.h"
#include "platform/owl/DropTarget.h"
#include "platform/owl/TTabControl.h"
#include "platform/owl/TextMetrics.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(LightingPlanView, TWindow)
    EV_WM_SIZE,
    EV_TCN_SELCHANGE(LightingPlanView::kSideTabsId, SideTabChanged),
END_RESPONSE_TABLE;
// clang-format on

namespace {
// Above and below a tab's text.
constexpr int kTabSpare = 12;
} // namespace

LightingPlanView::LightingPlanView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    if (!show)
        return;
    mSideTabs = new TTabControl(this, kSideTabsId, 0, 0, 0, 0);
    mControl = new LightingPlanControl(this, document);
    if (!mControl->GetDrawing())
    {
        // A show without a plan shows nothing.
        mControl = nullptr;
        return;
    }
    mControl->AddPaletteEntry(std::make_unique<FixtureTool>(*mControl));
    mProperties = new PropertiesPane(this, *mControl);
    mLibrary = new FixtureLibraryPane(this, show.get(), *mControl);
}

LightingPlanView::~LightingPlanView() = default;

void LightingPlanView::SetupWindow()
{
    TWindow::SetupWindow();
    if (!mControl)
        return;
    mSideTabs->Add("Properties");
    mSideTabs->Add("Library");
    ShowSidePage(kPropertiesPage);
    RegisterDragDrop(mControl->GetHandle(), COMPtr<IDropTarget>(new PlanDropTarget(*mControl)).get());
    mControl->SetScale(kOpeningScale);
    Layout();
}

void LightingPlanView::ShowSidePage(int page)
{
    if (!mControl || page < kPropertiesPage || page > kLibraryPage)
        return;
    mSidePage = page;
    if (mSideTabs->IsCreated() && mSideTabs->GetSel() != page)
        mSideTabs->SetSel(page);
    mProperties->Show(page == kPropertiesPage ? SW_SHOW : SW_HIDE);
    mLibrary->Show(page == kLibraryPage ? SW_SHOW : SW_HIDE);
}

void LightingPlanView::SideTabChanged(NMHDR &)
{
    ShowSidePage(mSideTabs->GetSel());
}

int LightingPlanView::SideWidth() const
{
    return mLibrary ? mLibrary->PreferredWidth() : 0;
}

void LightingPlanView::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    Layout();
}

void LightingPlanView::Layout()
{
    if (!mControl || !IsCreated())
        return;
    const TRect client = GetClientRect();
    const int side = std::min(SideWidth(), client.Width());
    const int left = client.Width() - side;
    const int tabs = GetWindowTextMetrics(*this).tmHeight + kTabSpare;
    mControl->MoveWindow(0, 0, left, client.Height(), true);
    mSideTabs->MoveWindow(left, 0, side, tabs, true);
    const int pageHeight = std::max(0, client.Height() - tabs);
    mProperties->MoveWindow(left, tabs, side, pageHeight, true);
    mLibrary->MoveWindow(left, tabs, side, pageHeight, true);
}
