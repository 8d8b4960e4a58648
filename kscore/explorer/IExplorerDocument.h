#pragma once
// What the explorer's view asks of the explorer document beside a show: the show's node in the explorer.

#include "zaf/interfaces/IExplorerNode.h"

struct IExplorerDocument : IUnknown
{
    static constexpr IID iid = MakeGuid("{66E8EBFF-60D7-4DBA-AB87-9B5BA45BD6FC}");
    // The node of the show this document belongs to, with a reference; null (S_FALSE) when the show has
    // none.
    virtual HRESULT GetRootNode(IExplorerNode **out) = 0;
};
