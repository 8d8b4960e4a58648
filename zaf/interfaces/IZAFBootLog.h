#pragma once

#include "platform/OrxString.h"
#include "zaf/interfaces/ZafIds.h"

// The host's boot log: every module writes whole lines through it.
struct IZAFBootLog : IUnknown
{
    static constexpr IID iid = MakeGuid("{208AFC15-FA70-4745-BD05-7F031F24E2AC}");
    virtual HRESULT WriteLine(IAutoORXString *text) = 0;
};
