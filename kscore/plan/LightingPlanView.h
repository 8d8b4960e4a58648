#pragma once
// The "Lighting Plan" view of a show: the show's plan in a drawing control (with its layer bar, without the
// reference tool and the image turns), its edits going to the show's undo history, and the properties of
// the selected items beside it.

#include "platform/com/COMPtr.h"
#include "platform/owl/TWindow.h"
#include "zaf/client/ViewBase.h"

struct IDrawing;
class DrawingControl;
class PropertiesPane;

class LightingPlanView : public TWindow, public ViewBase
{
public:
    static constexpr int kPropertiesWidth = 200;
    // The plan opens at 1:25 of its size on the screen, where the snap grid's 0.1 m is about 15 pixels.
    static constexpr double kOpeningScale = 0.04;

    LightingPlanView(TWindow *parent, IDocument *document, TModule *module);
    ~LightingPlanView() override;

    // Null when the document holds no plan.
    DrawingControl *Control() const { return mControl; }
    PropertiesPane *Properties() const { return mProperties; }

    void EvSize(UINT sizeType, const TSize &size);

    DECLARE_RESPONSE_TABLE(LightingPlanView);

protected:
    void SetupWindow() override;

private:
    COMPtr<IDrawing> mPlan;
    DrawingControl *mControl = nullptr;
    PropertiesPane *mProperties = nullptr;
};
