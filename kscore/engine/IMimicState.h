#pragma once
// A saved state of the live mimic (its values, selection and controlled set), handed out by the mimic's
// SaveState and given back to RestoreState of the same mimic. Opaque to its holder.

#include "platform/Guid.h"
#include "platform/Unknown.h"

struct IMimicState : IUnknown
{
    static constexpr IID iid = MakeGuid("{2B1E9CBC-7E59-49C7-AE8C-E6A10AC6EE13}");
};
