#pragma once
// The object map of a stream: objects kept under 32-bit keys, one reference each, for the versioned-object
// operations of the input streams (an object read once is found again by its key).

#include "platform/com/COMPtr.h"
#include "platform/com/ComPart.h"
#include "zaf/client/ZAFObjectDiags.h"
#include "zaf/interfaces/IBinStream.h"

#include <map>

class StreamObjectMap final : public ComObject<IObjectMap, Mixin<ZAFObjectDiags>>
{
public:
    StreamObjectMap();

    // Answers IUnknown and IObjectMap; the diagnostics face shares the count.

    // E_FAIL when the key is present (the object is not taken); else keeps the object.
    HRESULT Add(DWORD key, IUnknown *object) override;
    // E_FAIL when the key is absent; else the object with a reference.
    HRESULT Get(DWORD key, IUnknown **out) override;
    HRESULT RemoveAll() override;

private:
    std::map<DWORD, COMPtr<IUnknown>> mObjects;
};
