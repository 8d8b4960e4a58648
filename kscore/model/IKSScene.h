#pragma once
// What the model's views of a scene need of it before the engine's scenes exist: one value byte of the
// scene's block read and written by its byte index in the value area. The engine's scene implements it;
// tests use a plain block of bytes.

#include "platform/Unknown.h"

struct IKSScene : IUnknown
{
    static constexpr IID iid = MakeGuid("{84E7178E-D01B-4F17-8626-83070BDB7656}");
    // Writes the byte and tells the scene's observers, with context as the notification's data.
    virtual HRESULT SetDataByte(DWORD index, BYTE value, DWORD context) = 0;
    virtual HRESULT GetDataByte(DWORD index, BYTE *value) = 0;
};
