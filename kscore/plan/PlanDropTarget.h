#pragma once
// The lighting plan as a place to drop fixture types: a drag that holds a fixture type shows the snapped
// point under the pointer with the cross cursor, scrolls the plan when held outside it, and a drop inserts
// one fixture of the type there (with the channel checks of an insertion). Anything else dragged is
// refused at its entry and dropping it does nothing.

#include "kscore/model/IFixtureClass.h"
#include "platform/com/COMPtr.h"
#include "platform/com/ComObject.h"
#include "platform/owl/DragDrop.h"
#include "platform/owl/DropTarget.h"

class LightingPlanControl;

class PlanDropTarget final : public ComObject<IDropTarget>
{
public:
    explicit PlanDropTarget(LightingPlanControl &control) : mControl(control) {}

    HRESULT DragEnter(IDataObject *data, DWORD keyState, TPoint point, DWORD *effect) override;
    HRESULT DragOver(DWORD keyState, TPoint point, DWORD *effect) override;
    HRESULT DragLeave() override;
    HRESULT Drop(IDataObject *data, DWORD keyState, TPoint point, DWORD *effect) override;

    IFixtureClass *DraggedType() const { return mDragged.get(); }

private:
    LightingPlanControl &mControl;
    COMPtr<IFixtureClass> mDragged;
    bool mEntered = false;
};
