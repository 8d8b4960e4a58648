#pragma once
// Reading and writing the plan's records: a run of stream calls stopped at the first that fails.

#include "kscore/plan/model/DrawingGeometry.h"
#include "platform/HResult.h"
#include "zaf/interfaces/IBinStream.h"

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

// A point stored as two doubles' raw bytes.
inline HRESULT ReadRawPoint(IBinInStream *stream, Point &point)
{
    double raw[2] = {};
    const HRESULT hr = stream->ReadBytes(raw, sizeof raw);
    if (SUCCEEDED(hr))
        point = {raw[0], raw[1]};
    return hr;
}

inline HRESULT WriteRawPoint(IBinOutStream *stream, Point point)
{
    const double raw[2] = {point.x, point.y};
    return stream->WriteBytes(raw, sizeof raw);
}
