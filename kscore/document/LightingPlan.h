#pragma once
// The show's lighting plan object: the show's plan drawing and the patching of the channels whose channel
// tags are selected on it. It holds neither the show nor the drawing: the show makes it with its plan and
// lets go of it when the show closes, detaching it first, so that a plan held beyond the show has no
// drawing and patches nothing.

#include "kscore/model/ILightingPlan.h"
#include "kscore/plan/model/DrawingItem.h"
#include "platform/com/ComObject.h"

class Drawing;
struct IKestraneDocument;
struct IContainer;

class LightingPlan final : public ComObject<ILightingPlan>
{
public:
    LightingPlan(IKestraneDocument *show, Drawing *drawing);

    IDrawing *GetDrawing() override;
    HRESULT PatchSelected() override;
    HRESULT UnpatchSelected() override;

    // Forgets the show and the drawing.
    void Detach();

    // The compartments of the channel tags among the items, in their order, in a new container.
    static COMPtr<IContainer> ChannelsOf(const DrawingItemContainer &items);

private:
    HRESULT patch(bool on);
    IKestraneDocument *mShow;
    Drawing *mDrawing;
};
