#pragma once
// The show's plan as a counted framework object: the layered drawing the show document holds, reads and
// writes in its "Main" stream and hands to the plan's windows. Its record is the layered drawing's; its
// persistence id is the drawing family's number 11.

#include "kscore/model/IDrawing.h"
#include "kscore/plan/model/LayeredDrawing.h"

class CLayeredDrawing final : public ComObject<IDrawing, IPersistObject>, public LayeredDrawing
{
public:
    static constexpr WORD kClassNumber = 11;

    CLayeredDrawing() = default;

    // IDrawing: the show's plan is not copied whole; both answer E_NOTIMPL (and Clone hands out null)
    // rather than claim a copy they did not make.
    HRESULT Clone(IDrawing **out) override;
    HRESULT CopyFrom(IDrawing *source) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override { return LayeredDrawing::Load(stream); }
    HRESULT Save(IBinOutStream *stream) override { return LayeredDrawing::Save(stream); }
    HRESULT GetClassId(ClassId *id) override;

private:
    ~CLayeredDrawing() override = default;
};
