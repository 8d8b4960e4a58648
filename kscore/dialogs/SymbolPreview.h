#pragma once
// The plan symbol of a fixture type shown in a dialog: a drawing pane that holds the drawing it shows,
// with a 1 cm snap and grid, zoomed so that a given width in metres fills it.

#include "kscore/model/IDrawing.h"
#include "kscore/plan/DrawingControl.h"
#include "platform/com/COMPtr.h"

struct IFixtureClass;

class SymbolPreview : public DrawingControl
{
public:
    static constexpr double kSpacingMetres = 0.01;

    // A bare pane unless flags ask for more; the tools' edits go to the executor.
    explicit SymbolPreview(TWindow *parent, unsigned flags = kPaneOnly, IExecutor *executor = nullptr);
    // The pane lets go of the shown drawing before the preview's hold on it goes.
    ~SymbolPreview() override;

    // Shows the drawing (held while shown); none clears the preview.
    void ShowDrawing(IDrawing *drawing);
    // The type's symbol drawing as a light of the type draws it (DrawingControl::ShowSymbol); none clears
    // the preview.
    void ShowType(IFixtureClass *type);
    IDrawing *GetShownDrawing() const { return mShown.get(); }
    // The width in metres that fills the pane, about the shown symbol's point ((0, 0) before one); once
    // the pane has a size when it has none yet.
    void ZoomToWidth(double metres);

private:
    COMPtr<IDrawing> mShown;
};
