/*
 * Two COM faces for numeric ids: one translates between a GUID and a 16-bit category in both
 * directions, the other pairs allocating a 32-bit id with add-reference and release calls.
 */
#pragma once

#include "platform/OrxString.h"
#include "zaf/interfaces/ZafIds.h"

struct IDynamicIdFactory : IUnknown
{
    static constexpr IID iid = MakeGuid("{105C3D9B-2C51-4E1F-850B-70773A20CC7E}");
    virtual HRESULT GetId(const GUID *family, WORD *category) = 0;
    /* Yields a pointer to a const GUID rather than filling a caller's buffer, so callers must not
       write through it. */
    virtual HRESULT GetGuid(WORD category, const GUID **family) = 0;
    virtual HRESULT GetIdText(DWORD id, IAutoORXString *text) = 0;
    virtual HRESULT NewRunTimeId(DWORD *id) = 0;
};

struct IUniqueIdAllocator : IUnknown
{
    static constexpr IID iid = MakeGuid("{18A569F9-0786-49C1-A9A1-A48226A5E3F8}");
    virtual HRESULT AllocateId(DWORD *id) = 0;
    virtual HRESULT AddRefId(DWORD id) = 0;
    virtual HRESULT ReleaseId(DWORD id) = 0;
};
