#pragma once
// What collects the pages of the configuration dialog.

#include "zaf/interfaces/IZAFConfigInfo.h"

struct IZAFConfigDialog : IUnknown
{
    static constexpr IID iid = MakeGuid("{89AB89E9-0B3D-483B-BF5D-CB67D8FE63FE}");
    // Appends the page with a reference; E_FAIL for a null page.
    virtual HRESULT AddConfigInfo(IZAFConfigInfo *page) = 0;
};
