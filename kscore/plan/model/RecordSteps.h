#pragma once
// Reading and writing the plan's records: a run of stream calls stopped at the first that fails.

#include "platform/HResult.h"

// Runs reads or writes one after another until the first fails, and answers its result.
class Steps
{
public:
    template <class Call> Steps &operator()(Call &&call)
    {
        if (SUCCEEDED(mResult))
            mResult = call();
        return *this;
    }
    bool Ok() const { return SUCCEEDED(mResult); }
    HRESULT Result() const { return mResult; }

private:
    HRESULT mResult = S_OK;
};
