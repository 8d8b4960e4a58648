/*
 * Builds the persistence id of the plan's drawing and refuses both ways of copying it, checking
 * the out pointers first.
 */
#include "kscore/plan/model/CLayeredDrawing.h"

#include "zaf/client/FrameworkServices.h"

HRESULT CLayeredDrawing::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    MakeDynamicId(id, kDrawingIdFamily, kClassNumber);
    return S_OK;
}

HRESULT CLayeredDrawing::Clone(IDrawing **out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    return E_NOTIMPL;
}

HRESULT CLayeredDrawing::CopyFrom(IDrawing *)
{
    return E_NOTIMPL;
}
