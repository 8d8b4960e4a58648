#pragma once
// The enumerator of a fixture's compartments, in their order. Each compartment handed out carries a
// reference. Next answers S_OK when count were copied, else S_FALSE; E_POINTER for a null array, or a
// null fetched with a count other than 1.

#include "kscore/model/IKSModel.h"

struct IEnumCompartments : IUnknown
{
    static constexpr IID iid = MakeGuid("{B7180828-4233-4762-9DA9-CACFFF745E02}");
    virtual HRESULT Next(ULONG count, IFixtureComp **compartments, ULONG *fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumCompartments **out) = 0;
};
