#pragma once
// A command enabler that records each enable flag it is given, in order, and takes text and check
// marks without noting them; counted, it deletes itself at its last Release.

#include "platform/com/ComPart.h"
#include "zaf/interfaces/IZAFCommandHandler.h"

#include <vector>

class EnableRecorder final : public ComObject<IZAFCommandEnabler>
{
public:
    HRESULT SetText(const char16_t *) override { return S_OK; }
    HRESULT Enable(SHORT enabled) override
    {
        enables.push_back(enabled);
        return S_OK;
    }
    HRESULT SetCheck(DWORD) override { return S_OK; }

    std::vector<SHORT> enables;
};
