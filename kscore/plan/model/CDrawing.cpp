/*
 * Copies a drawing into a new counted object or over an existing one, and builds its persistence
 * id.
 */
#include "kscore/plan/model/CDrawing.h"

#include "zaf/client/FrameworkServices.h"

COMPtr<CDrawing> CDrawing::Clone() const
{
    return COMPtr<CDrawing>(new CDrawing(*this));
}

HRESULT CDrawing::Clone(IDrawing **out)
{
    if (!out)
        return E_POINTER;
    *out = static_cast<IDrawing *>(Clone().detach());
    return S_OK;
}

HRESULT CDrawing::CopyFrom(IDrawing *source)
{
    // A null source also fails the cast and so answers E_FAIL, as does another kind of drawing.
    auto *drawing = dynamic_cast<CDrawing *>(source);
    if (!drawing)
        return E_FAIL;
    if (drawing == this)
        return S_OK;
    AssignFrom(*drawing);
    return S_OK;
}

HRESULT CDrawing::GetClassId(ClassId *id)
{
    if (!id)
        return E_POINTER;
    *id = 0;
    MakeDynamicId(id, kDrawingIdFamily, kClassNumber);
    return S_OK;
}
