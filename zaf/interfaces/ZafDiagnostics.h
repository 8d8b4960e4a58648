#pragma once
// Records that the framework's diagnostic messages point to (the data of the broadcast subject's
// notifications ZafDiag::Trace, ZafDiag::Error and ZafDiag::FailedHResult).

#include "zaf/interfaces/ZafIds.h"

namespace ZafDiag {
struct TraceRecord
{
    const char *category;
    const char *text;
};

struct ErrorRecord
{
    const char *text;
};

struct FailedHResultRecord
{
    HRESULT code;
    const char *text;
};
} // namespace ZafDiag
