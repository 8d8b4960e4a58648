#include "kscore/plan/LightingPlanView.h"

#include "kscore/document/IKestraneDocument.h"
#include "kscore/model/IDrawing.h"
#include "kscore/plan/DrawingControl.h"
#include "kscore/plan/PropertiesPane.h"
#include "kscore/plan/model/Drawing.h"

#include <algorithm>

// clang-format off
DEFINE_RESPONSE_TABLE1(LightingPlanView, TWindow)
    EV_WM_SIZE,
END_RESPONSE_TABLE;
// clang-format on

LightingPlanView::LightingPlanView(TWindow *parent, IDocument *document, TModule *module)
    : TWindow(parent, ORX::String(), module), ViewBase(document)
{
    COMPtr<IKestraneDocument> show = QueryAs<IKestraneDocument>(document);
    if (!show || FAILED(show->GetDrawing(mPlan.put())))
        return;
    auto *plan = dynamic_cast<Drawing *>(mPlan.get());
    if (!plan)
        return;
    mControl = new DrawingControl(UndoHistory(), plan, this,
                                  DrawingControl::kLayerPane | DrawingControl::kNoImageRotation |
                                      DrawingControl::kNoReferenceTool);
    mProperties = new PropertiesPane(this, *mControl);
}

LightingPlanView::~LightingPlanView() = default;

void LightingPlanView::SetupWindow()
{
    TWindow::SetupWindow();
    if (mControl)
        mControl->SetScale(kOpeningScale);
}

void LightingPlanView::EvSize(UINT sizeType, const TSize &size)
{
    TWindow::EvSize(sizeType, size);
    if (!mControl)
        return;
    const int properties = std::min(kPropertiesWidth, static_cast<int>(size.cx) / 3);
    mControl->MoveWindow(0, 0, size.cx - properties, size.cy, true);
    mProperties->MoveWindow(size.cx - properties, 0, properties, size.cy, true);
}
