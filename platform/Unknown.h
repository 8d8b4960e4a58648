#pragma once
// The root of every framework interface. Interfaces are abstract classes whose virtual
// operations are declared in slot order; slots 0 to 2 are these three.

#include "platform/Guid.h"

inline constexpr IID IID_IUnknown = MakeGuid("{00000000-0000-0000-C000-000000000046}");
inline constexpr IID IID_IClassFactory = MakeGuid("{00000001-0000-0000-C000-000000000046}");

struct IUnknown
{
    virtual HRESULT QueryInterface(REFIID iid, void **out) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};

// Every interface names its id once, as a static member, so templates can ask for it.
template <class I> inline constexpr const IID &IidOf()
{
    return I::iid;
}
