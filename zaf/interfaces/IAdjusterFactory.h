#pragma once
// Adjusters made on demand by name: an adjuster class makes adjusters of one kind, known by a short
// key ("IADJ") and a class id; the adjuster factory keeps the registered classes and makes
// adjusters from a class id or from a spec text such as "IADJ(1, 10, 1)".

#include "platform/OrxString.h"
#include "zaf/interfaces/IAdjuster.h"
#include "zaf/interfaces/ZafIds.h"

// Flag bit of CreateAdjuster: a class whose choices follow a container gives the adjuster a private
// snapshot of them instead of the shared, changing list.
inline constexpr DWORD kAdjusterSnapshotChoices = 0x1;

struct IAdjusterClass : IUnknown
{
    static constexpr IID iid = MakeGuid("{7CFB1B2B-47F2-4C7C-A94C-3481007F93A3}");
    virtual HRESULT GetKey(ORX::String *key) = 0;
    virtual HRESULT GetClassId(DWORD *classId) = 0;
    // A new adjuster with one reference for the caller, or null when the class makes none.
    virtual HRESULT CreateAdjuster(DWORD flags, DWORD adjusterId, DWORD messageId, IAdjuster **out) = 0;
};

struct IAdjusterFactory : IUnknown
{
    static constexpr IID iid = MakeGuid("{7122A9B7-B12C-4603-8A3E-E927FC3B8A56}");
    // E_FAIL, output untouched, when no class has the id; S_FALSE when the class made no adjuster.
    virtual HRESULT CreateAdjuster(DWORD classId, DWORD flags, DWORD adjusterId, DWORD messageId,
                                   IAdjuster **out) = 0;
    // A class key, then optionally its parameters in brackets; the message id is the adjuster id.
    // E_FAIL when no class has the key.
    virtual HRESULT CreateAdjusterFromSpec(const ORX::String &spec, DWORD flags, DWORD adjusterId,
                                           IAdjuster **out) = 0;
    // E_FAIL for null and for a key that is registered already; a class id registered already is
    // taken over by the new class.
    virtual HRESULT RegisterClass(IAdjusterClass *adjusterClass) = 0;
};
