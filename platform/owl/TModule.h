#pragma once
// A module of the process (the program or one of its libraries) as the window layer knows it: a name
// and the module handle that finds its resources. The program's module has the handle kProgramModule.

#include "platform/OrxString.h"
#include "platform/Types.h"

class TModule
{
public:
    TModule(const ORX::String &name, HINSTANCE handle) : mName(name), mHandle(handle) {}
    virtual ~TModule() = default;
    TModule(const TModule &) = delete;
    TModule &operator=(const TModule &) = delete;

    const ORX::String &GetName() const { return mName; }
    void SetName(const ORX::String &name) { mName = name; }
    HINSTANCE GetHandle() const { return mHandle; }

    // The module's string of that id from its string table; empty when it has none.
    ORX::String LoadString(UINT id) const;

private:
    ORX::String mName;
    HINSTANCE mHandle;
};
