#pragma once
// A drawing as a counted framework object: a fixture type's symbol, read from a symbol file or made from
// a DXF drawing. Its record is the drawing's; its persistence id is the drawing family's number 0.

#include "kscore/model/IDrawing.h"
#include "kscore/plan/model/Drawing.h"

class CDrawing final : public ComObject<IDrawing, IPersistObject>, public Drawing
{
public:
    static constexpr WORD kClassNumber = 0;

    CDrawing() = default;
    // A copy holding copies of the source's items.
    COMPtr<CDrawing> Clone() const;

    // IDrawing
    // A new drawing holding copies of this one's items, handed out with one reference.
    HRESULT Clone(IDrawing **out) override;
    // The source's items (copies of them), origin and reference point in place of this drawing's; the
    // observers are not told. E_FAIL for a source that is not a plain drawing object.
    HRESULT CopyFrom(IDrawing *source) override;

    // IPersistObject
    HRESULT Load(IBinInStream *stream) override { return Drawing::Load(stream); }
    HRESULT Save(IBinOutStream *stream) override { return Drawing::Save(stream); }
    HRESULT GetClassId(ClassId *id) override;

private:
    CDrawing(const CDrawing &source) : ComObject(), Drawing(source) {}
    ~CDrawing() override = default;
};
