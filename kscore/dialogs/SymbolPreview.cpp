/*
 * Shows either a given drawing or a fixture type's symbol in the pane of a DrawingControl. Both
 * ways store the drawing in mShown, which keeps it alive while the pane uses it, and then repaint
 * the pane. Showing another drawing replaces the one before.
 */
#include "kscore/dialogs/SymbolPreview.h"

#include "kscore/model/IFixtureClass.h"
#include "kscore/plan/DrawingGrid.h"
#include "kscore/plan/DrawingPane.h"
#include "kscore/plan/model/Drawing.h"

SymbolPreview::SymbolPreview(TWindow *parent, unsigned flags, IExecutor *executor)
    : DrawingControl(executor, nullptr, parent, flags)
{
    DrawingGrid grid;
    grid.snapSpacing = kSpacingMetres;
    grid.visibleSpacing = kSpacingMetres;
    GetPane()->SetGridSettings(grid);
}

SymbolPreview::~SymbolPreview()
{
    SetDrawing(nullptr);
}

void SymbolPreview::ShowDrawing(IDrawing *drawing)
{
    mShown = COMPtr<IDrawing>(drawing);
    // The plan's drawings are both faces of one object; any other drawing shows as none.
    SetDrawing(dynamic_cast<Drawing *>(drawing));
    static_cast<TWindow *>(GetPane())->Invalidate();
}

void SymbolPreview::ZoomToWidth(double metres)
{
    FitWidth(metres);
}

void SymbolPreview::ShowType(IFixtureClass *type)
{
    COMPtr<IDrawing> drawing;
    // Without a type the drawing stays null, and ShowSymbol below is handed that null.
    if (type)
        type->GetSymbol(drawing.put());
    mShown = drawing;
    ShowSymbol(drawing.get());
    static_cast<TWindow *>(GetPane())->Invalidate();
}
