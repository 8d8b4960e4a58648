#pragma once
// An object of the show that reports the type number of the collection it belongs to.

#include "platform/Unknown.h"

struct IKSObject : IUnknown
{
    static constexpr IID iid = MakeGuid("{4B8AEC86-9127-4E8D-AFB7-D6028C9533AF}");
    virtual LONG GetObjectType() = 0;
};
