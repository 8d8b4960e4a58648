/*
 * Declares a two-call COM interface for initialization and cleanup, plus the signature of a
 * class-object export.
 */
#pragma once

#include "zaf/interfaces/ZafIds.h"

struct IZAFFrameWork : IUnknown
{
    static constexpr IID iid = MakeGuid("{E577E7E8-27EA-4F2A-879F-576782F7F0FA}");
    virtual HRESULT Initialize() = 0;
    virtual HRESULT Cleanup() = 0;
};

// Exports of the framework server library.
using DllGetClassObjectFn = HRESULT (*)(REFCLSID clsid, REFIID iid, void **out);
